#pragma once
// Windows shared by the whole program: the yes/no confirmation, the message
// box, the message window, and the wait window with its progress bar.

#include <QList>
#include <QString>

#include <functional>

class QByteArray;
class QDialog;
class QFont;
class QIcon;
class QPixmap;
class QStyle;
class QWidget;

inline constexpr const char *kTituloAplicacao = "Zelpa - Prestação de Contas";

// The title font of the start-up windows (initial screen, splash, main
// window): one font, so that it is loaded once.
QFont FonteTitulo(const QFont &base);

// A style's standard icon, read from its files once per style and icon
// (every section's header shows some).
QIcon IconePadrao(const QStyle *estilo, int icone);

// A stored picture. PNG, the format the program writes, is decoded without
// probing the image plugins; other formats are recognised by their contents.
bool CarregarImagem(const QByteArray &dados, QPixmap *imagem);

// Modal "Confirmação" with "Sim" and "Não"; Escape and closing the window
// answer Não. True only for Sim. One dialog, created on first use. Enter
// answers Não unless `padraoSim`: a question that destroys nothing (print
// the letters? go on with the delivery?) defaults to what the user came to
// do.
bool Confirmar(const QString &texto, bool padraoSim = false);
QDialog *DialogoConfirmar();          // the instance (created when needed)

// The message box: every notice and every choice among named buttons of
// the program goes through CaixaMensagem (the yes/no question is
// Confirmar). The title is the program's unless given; the box belongs to
// `pai` (pass its window where the box must stay above it).
enum class TipoMensagem { Informacao, Atencao, Erro };
// How a named button is laid out and what closing the box means.
enum class PapelBotao { Aceitar, Rejeitar, Destrutivo, Acao };
struct BotaoMensagem {
    QString texto;
    PapelBotao papel = PapelBotao::Aceitar;
};
struct Mensagem {
    TipoMensagem tipo = TipoMensagem::Atencao;
    QString texto;
    QString titulo;                       // empty: kTituloAplicacao
    // Named buttons. With none, or with `comOk`, the box has "OK" first.
    QList<BotaoMensagem> botoes;
    bool comOk = false;
    int padrao = -1;                      // the button Enter presses (-1: "OK")
    int escape = -1;                      // the button Esc presses (-1: the box's own)
    QString nome;                         // the box's object name
};
// Shows the box and waits. Returns the index of the named button pressed,
// or -1 ("OK", Esc without an escape button, or closed). A box with named
// buttons is a question: it is answered with the normal cursor, whatever
// the caller was showing.
int CaixaMensagem(QWidget *pai, const Mensagem &m);
// A notice with "OK" only.
void Avisar(QWidget *pai, const QString &texto, TipoMensagem tipo = TipoMensagem::Atencao,
            const QString &titulo = {});
inline void Informar(QWidget *pai, const QString &texto, const QString &titulo = {})
{
    Avisar(pai, texto, TipoMensagem::Informacao, titulo);
}
inline void AvisarErro(QWidget *pai, const QString &texto, const QString &titulo = {})
{
    Avisar(pai, texto, TipoMensagem::Erro, titulo);
}

// Borderless window on top, centred, with the busy cursor, the text and
// "Aguarde..." below it. Left open: the caller hides it (EsconderMensagem).
void MostrarMensagem(const QString &texto);
void EsconderMensagem();
QWidget *JanelaMensagem();            // nullptr before first use
// While a save waits for another program writing into the data folder: the
// message window says so ("aguardando…") until the wait is over.
inline constexpr const char *kAguardandoBanco =
    "Outro programa está gravando nesta pasta de dados: aguardando que ele termine…";
void AvisarEsperaBanco(int esperaMs);

// The wait window. While it is shown it blocks input to every other window
// of the program, so no second operation can start in the middle of one.
void MostrarAguarde();                           // progress back to 0, text cleared
void MostrarAguardeTexto(const QString &titulo); // the same, with the caption
void AguardeMaximo(double n);                    // bar maximum, rounded
void AguardeAvanca(double passo);                // progress += passo, at most 100
void AguardeDetalhe(const QString &texto);       // the text line
void FecharAguarde();
void LiberarAguarde();
bool AguardePararPedido();                       // "Parar" pressed since shown
QWidget *JanelaAguarde();                        // nullptr before first use / after LiberarAguarde
double AguardeProgresso();                       // accumulated progress

// After a file was written for the user: a message naming the file and its
// folder, with "Abrir a pasta" beside "OK" (Enter). Replaceable: tests
// record the text and the file instead (empty: the message box).
void InformarArquivoGravado(QWidget *parent, const QString &oQue, const QString &arquivo);
QString TextoArquivoGravado(const QString &oQue, const QString &arquivo);
void DefinirAvisoArquivoGravado(std::function<void(const QString &texto, const QString &arquivo)> aviso);

// Qt's own dialogs and buttons in Portuguese: Qt's translation (qtbase_pt_BR)
// and, over it, the few texts it lacks (a folder in the file dialog is a
// "Pasta", not a "Folder"). Once per program; the translators live with it.
void InstalarTraducoesQt();
