#pragma once
// Helpers for section tests: answers modal windows (the yes/no question and
// the notes window) as a user would, records the editors' messages and
// leaves a section the way the main window does (app/modais.h answers
// message boxes and types key by key).

#include "app/campos.h"
#include "app/modais.h"
#include "app/secao.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

struct RespostasModais : QObject {
    QStringList perguntas;          // questions asked, in order
    QList<bool> respostas;          // answers to give (Não when none left)
    QStringList avisos;             // messages of editors and sections
    int janelasObs = 0;             // notes windows shown
    bool marcarNaoExibir = false;   // tick "Não exibir esta observação novamente"
    bool obsTituloSomenteLeitura = true;
    bool obsExcluirVisivel = false;
    bool obsNaoExibirMarcado = false;
    QTimer relogio;

    RespostasModais()
    {
        VigiarModais(relogio, [this](QWidget *m) { verificar(m); });
        DefinirAvisoCampo([this](QWidget *, const QString &t) { avisos << t; });
    }
    ~RespostasModais() override { DefinirAvisoCampo({}); }

    void verificar(QWidget *m)
    {
        if (m->objectName() == QLatin1String("dlgConfirmar")) {
            auto *texto = m->findChild<QLabel *>(QStringLiteral("lbTexto"));
            perguntas << (texto ? texto->text() : QString());
            const bool sim = respostas.isEmpty() ? false : respostas.takeFirst();
            m->findChild<QPushButton *>(sim ? QStringLiteral("btSim") : QStringLiteral("btNao"))->click();
        } else if (m->objectName() == QLatin1String("fObsZelpa")) {
            ++janelasObs;
            obsTituloSomenteLeitura = m->findChild<QLineEdit *>(QStringLiteral("edTitulo"))->isReadOnly();
            auto *excluir = m->findChild<QPushButton *>(QStringLiteral("btExcluir"));
            obsExcluirVisivel = !excluir->isHidden();
            auto *cb = m->findChild<QCheckBox *>(QStringLiteral("cbNaoExibir"));
            obsNaoExibirMarcado = cb->isChecked();
            if (marcarNaoExibir)
                cb->setChecked(true);
            m->findChild<QPushButton *>(QStringLiteral("btOk"))->click();
        }
    }
};

// Leaves a field: the focus-out the editors check on.
inline void SairDoCampo(QWidget *w)
{
    QFocusEvent f(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &f);
}

inline QLineEdit *Linha(QWidget *raiz, const QString &chave)
{
    auto *w = raiz->findChild<QWidget *>(QStringLiteral("ed") + chave);
    if (auto *l = qobject_cast<QLineEdit *>(w))
        return l;
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->lineEdit();
    // Editors of several parts (a code with its chooser and description).
    return w ? w->findChild<QLineEdit *>() : nullptr;
}

inline void Escolher(QWidget *raiz, const QString &chave, int opcao)
{
    auto *b = raiz->findChild<QRadioButton *>(QStringLiteral("op%1_%2").arg(chave).arg(opcao));
    QVERIFY2(b, qPrintable(chave));
    b->click();
}

// Chooses the item whose data (or text) is `valor` in a drop-down, as a user would.
inline bool EscolherItem(QWidget *raiz, const QString &chave, const QVariant &valor)
{
    auto *c = raiz->findChild<QComboBox *>(QStringLiteral("ed") + chave);
    if (!c)
        return false;
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i).toString() == valor.toString() || c->itemText(i) == valor.toString()) {
            c->setCurrentIndex(i);
            Q_EMIT c->activated(i);
            return true;
        }
    return false;
}

// Leaves the section as the main window does: its Gravar, then FecharTela.
inline void Sair(TCustomZelpaChildForm *secao)
{
    secao->Gravar();
    secao->FecharTela();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
