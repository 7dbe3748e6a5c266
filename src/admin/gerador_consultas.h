#pragma once
// The query generator: stored statements, the editor, the result grid whose
// edited cells are written back, proper case, paste and the export.

#include "admin/core/consultas.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>

#include <atomic>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;

// A query result for a grid. An edited cell is written at once; a refused
// edit stays shown (marked) with the reason, until the next run.
class ModeloResultado : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModeloResultado(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void Definir(ResultadoConsulta resultado);
    ResultadoConsulta &Resultado() { return r_; }
    void Atualizar();                    // after the result changed underneath

    int rowCount(const QModelIndex &p = {}) const override;
    int columnCount(const QModelIndex &p = {}) const override;
    QVariant data(const QModelIndex &i, int role) const override;
    QVariant headerData(int s, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    bool setData(const QModelIndex &i, const QVariant &v, int role) override;

signals:
    void recusado(const QString &mensagem);

private:
    ResultadoConsulta r_;
    QHash<quint64, std::pair<QVariant, QString>> pendentes_;   // refused edits by cell
};

class TfGeradorConsultas : public QDialog
{
    Q_OBJECT
public:
    explicit TfGeradorConsultas(QWidget *parent = nullptr);
    ~TfGeradorConsultas() override;

    void Novo();
    bool GravarAtual();                  // the stored query shown, when edited
    bool ExcluirAtual();                 // asks first
    void Limpar();
    bool Executar();
    void Exportar();
    void Colar();
    void ConverterTodos();
    void ConverterSelecionado();
    void Selecionar(int linha);          // stored query by list row
    QString Status() const;

    QTableWidget *lista;
    QLineEdit *edNome;
    QPlainTextEdit *edSql;
    QTableView *grade;
    ModeloResultado *modelo;
    QLabel *lbStatus;
    QPushButton *btNovo, *btExcluir, *btGravar, *btCancelar, *btLimpar, *btExecutar, *btParar, *btExportar, *btFechar;
    // Bounds of a run (rows, memory; the tests make them small).
    LimitesLeitura limites;
    bool Executando() const { return executando_; }
    QMenu *menuGrade;

    void done(int r) override;

private:
    void CarregarLista(qint64 manter);
    void MostrarAtual();
    void Converter(int de, int ate, bool aguarde);

    // A reading statement runs on a thread of its own, on a connection of its
    // own, while the window stays live: "Parar" and "Fechar" stop it.
    bool ExecutarLeitura(const QString &arquivo, const QString &sql);
    void Habilitar(bool livre);

    QList<ConsultaSalva> consultas_;
    std::atomic_bool parar_{false};
    bool executando_ = false;
    int fecharPedido_ = -1;
    ConsultaSalva atual_;
    bool alterada_ = false;
    bool carregando_ = false;
};

void MostrarGeradorConsultas(QWidget *parent);
