// The one factory of field editors: each kind of field is one class here,
// with the four-part contract of EditorCampo (value in, value out, changed,
// read-only).

#include "app/campos.h"
#include "app/campos_apoio.h"
#include "app/layout_fluxo.h"
#include "app/texto_rico.h"

#include "app/utilitarios_ui.h"
#include "app/visualizador_pdf.h"
#include "print/rtf.h"
#include "store/banco.h"
#include "store/configuracao.h"
#include "store/dados.h"
#include "text/entrada.h"
#include "text/texto.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QStyle>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

using namespace campos_apoio;

// --- editors --------------------------------------------------------------------------

void EditorCampo::DefinirSomenteLeitura(bool sim)
{
    // The default read-only handling disables the whole widget. The editors that override it use
    // setReadOnly instead, which keeps the text readable and selectable.
    Widget()->setEnabled(!sim);
}

namespace {

// Turns typed letters into capitals (or small letters) key by key, for the
// multi-line editors.
class FiltroCaixa : public QObject
{
public:
    FiltroCaixa(Caixa caixa, QObject *parent) : QObject(parent), caixa_(caixa) {}
    bool eventFilter(QObject *alvo, QEvent *ev) override
    {
        // Only key presses are looked at; every other event passes straight through.
        if (ev->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(ev);
        const QString texto = k->text();
        const QString convertido = ConverterCaixa(texto, caixa_);
        // Keys with no text, such as arrows or Ctrl shortcuts, and text already in the right case
        // pass through unchanged.
        if (texto.isEmpty() || convertido == texto)
            return false;
        // A copy of the key event, carrying the converted text, is sent to the same target.
        // Returning true drops the original, so "a" typed under Caixa::Alta arrives as "A".
        QKeyEvent novo(QEvent::KeyPress, k->key(), k->modifiers(), convertido, k->isAutoRepeat(), ushort(k->count()));
        QCoreApplication::sendEvent(alvo, &novo);
        return true;
    }

private:
    Caixa caixa_;
};

// A drop-down at least as wide as its widest item, so no item is shown cut
// (within the width of a section at 1024x768).
void larguraDosItens(QComboBox *cb)
{
    int texto = 0;
    for (int i = 0; i < cb->count(); ++i)
        texto = std::max(texto, cb->fontMetrics().horizontalAdvance(cb->itemText(i)));
    // A combo with no items, or only blank ones, keeps its widths as they are.
    if (texto == 0)
        return;
    QStyleOptionComboBox o;
    o.initFrom(cb);
    o.editable = cb->isEditable();
    // The style turns the widest text plus 8 pixels into a full combo width, frame and arrow
    // included, and the result is capped at 640 pixels.
    const int w = std::min(cb->style()->sizeFromContents(QStyle::CT_ComboBox, &o, QSize(texto + 8, 0), cb).width(), 640);
    // Widths are only ever raised. A larger minimum already set by ajustarLargura stays, and the
    // maximum is lifted so it never ends up below the new minimum.
    if (cb->minimumWidth() < w)
        cb->setMinimumWidth(w);
    if (cb->maximumWidth() < w)
        cb->setMaximumWidth(w);
}

int larguraCaracteres(const DefCampo &def, const Coluna *coluna)
{
    // A width declared on the field wins. Otherwise a text column's declared length is used, and 0
    // means no width, so the editor keeps its natural size.
    if (def.largura > 0)
        return def.largura;
    if (coluna && coluna->tipo == TipoColuna::Texto && coluna->largura > 0)
        return coluna->largura;
    return 0;
}

void ajustarLargura(QWidget *w, int caracteres)
{
    if (caracteres <= 0)
        return;
    // As wide as the column's width in characters, within reason.
    const int n = std::min(caracteres, 60) + 2;
    w->setMinimumWidth(w->fontMetrics().averageCharWidth() * n + 8);
    w->setMaximumWidth(w->fontMetrics().averageCharWidth() * n + 16);
}

// Text typed or pasted must be one the archive's Windows-1252 carries:
// equivalents are put in place, anything else is refused with a message and
// the text goes back to what it was.
bool adequarDigitado(QString &texto, QWidget *origem)
{
    QString adequado, erro;
    // On failure the caller gets false with the text untouched, so it can put back its last
    // accepted value.
    if (!AdequarWin1252(texto, &adequado, &erro)) {
        AvisarCampo(origem, erro);
        return false;
    }
    texto = adequado;
    return true;
}

// A refused value: the message is shown once focus has really left (never
// when a menu or another window takes it for a moment), then the field takes
// the focus back with the typed text selected for correction.
bool saidaVerdadeira(QEvent *ev)
{
    if (ev->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason r = static_cast<QFocusEvent *>(ev)->reason();
    // Popup and ActiveWindow reasons mean focus left only for a menu or another window; those give
    // false, so no check runs.
    return r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason;
}

void recusarEVoltar(QLineEdit *ed, const QString &mensagem)
{
    AvisarCampo(ed, mensagem);
    // After the focus change in progress is over (leaving a line edit clears
    // its selection).
    QTimer::singleShot(0, ed, [ed] {
        // The field may have been hidden, for example when the section changes, before the timer
        // fires; then focus is not pulled back.
        if (!ed->isVisible())
            return;
        ed->setFocus(Qt::OtherFocusReason);
        ed->selectAll();
    });
}

class EditorTexto : public EditorCampo
{
public:
    EditorTexto(const DefCampo &def, const Coluna *coluna, QWidget *pai) : EditorCampo(def, pai)
    {
        ed_ = new QLineEdit(pai);
        const int n = larguraCaracteres(def, coluna);
        // A width declared for the screen never lets more be typed than the
        // column holds: what does not fit would be cut when saved.
        const int cabe = coluna && coluna->tipo == TipoColuna::Texto && coluna->largura > 0
                             ? (n > 0 ? std::min(n, coluna->largura) : coluna->largura)
                             : n;
        if (cabe > 0)
            ed_->setMaxLength(cabe);
        // Sizing uses the declared width n, not the typing limit.
        ajustarLargura(ed_, n);
        // Capitals are wider than the average letter: a short upper-case
        // field (a court, a registry) shows its whole text.
        if (def.caixa == Caixa::Alta && n > 0 && n <= 60) {
            // The width of n capital N's plus 12 pixels. The minimum is capped at 400 pixels, but
            // the maximum may grow past that.
            const int w = ed_->fontMetrics().horizontalAdvance(QString(n, QLatin1Char('N'))) + 12;
            ed_->setMinimumWidth(std::max(ed_->minimumWidth(), std::min(w, 400)));   // fits an 800-pixel screen
            ed_->setMaximumWidth(std::max(ed_->maximumWidth(), w));
        }
        // textEdited fires only for the user's edits, so the value loaded by DefinirValor is never
        // converted or checked here.
        QObject::connect(ed_, &QLineEdit::textEdited, this, [this](const QString &t) {
            QString c = ConverterCaixa(t, def_.caixa);
            // Refused text puts back aceito_, and alterado is not emitted, so the cache keeps the
            // last accepted value.
            if (!adequarDigitado(c, ed_)) {
                const QSignalBlocker b(ed_);
                ed_->setText(aceito_);
                return;
            }
            // When case conversion changed the text, it is rewritten, cut to the field's maximum
            // length, with the cursor left where the user was typing.
            if (c != t) {
                const int pos = ed_->cursorPosition();
                const QSignalBlocker b(ed_);
                ed_->setText(c.left(ed_->maxLength()));
                ed_->setCursorPosition(pos);
            }
            // aceito_ always holds the last text that passed both case and encoding handling.
            aceito_ = ed_->text();
            Q_EMIT alterado();
        });
    }
    QWidget *Widget() const override { return ed_; }
    void DefinirValor(const QVariant &v) override
    {
        // Signals are blocked, so loading a value never emits alterado, and aceito_ restarts from
        // the loaded text.
        const QSignalBlocker b(ed_);
        ed_->setText(v.isNull() ? QString() : v.toString());
        aceito_ = ed_->text();
    }
    QVariant Valor() const override
    {
        // An empty field is stored as null, not as an empty string.
        return ed_->text().isEmpty() ? QVariant() : QVariant(ed_->text());
    }
    void DefinirSomenteLeitura(bool sim) override { ed_->setReadOnly(sim); }

private:
    QLineEdit *ed_;
    QString aceito_;
};

// A calendar dropping from a date field.
void adicionarCalendario(QLineEdit *ed, const std::function<void(const QDate &)> &escolhida)
{
    QAction *acao = ed->addAction(ed->style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                  QLineEdit::TrailingPosition);
    acao->setObjectName(QStringLiteral("acCalendario"));
    acao->setToolTip(QStringLiteral("Escolher a data no calendário"));
    QObject::connect(acao, &QAction::triggered, ed, [ed, escolhida] {
        // A read-only field ignores the calendar button.
        if (ed->isReadOnly())
            return;
        // The menu deletes itself when it closes, so a new menu and calendar are built on each
        // click.
        auto *menu = new QMenu(ed);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        auto *cal = new QCalendarWidget(menu);
        cal->setObjectName(QStringLiteral("calendario"));
        cal->setLocale(LocaleBr());
        // Incomplete masked text is not a valid date, so the calendar then opens on its own
        // default date.
        const QDate atual = QDate::fromString(ed->text(), QStringLiteral("dd/MM/yyyy"));
        if (atual.isValid())
            cal->setSelectedDate(atual);
        auto *wa = new QWidgetAction(menu);
        wa->setDefaultWidget(cal);
        menu->addAction(wa);
        // A click hands the date to the callback and then closes the menu.
        QObject::connect(cal, &QCalendarWidget::clicked, menu, [menu, escolhida](const QDate &d) {
            escolhida(d);
            menu->close();
        });
        // The menu pops up just below the field's left edge.
        menu->popup(ed->mapToGlobal(QPoint(0, ed->height())));
    });
}

// Masked one-line entry: CNPJ, CPF, CEP and dates. Stored values are shown
// from their digits whatever punctuation they were stored with. The value
// reaches the cache only when it is acceptable (blank or complete and valid
// where a rule applies); leaving the field with an unacceptable value shows
// the editor's message and keeps the typed text selected for correction.
class EditorMascara : public EditorCampo
{
public:
    EditorMascara(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        ed_ = new QLineEdit(pai);
        QString mascara;
        switch (def.tipo) {
        case TipoCampo::Cnpj:
            mascara = QStringLiteral("99.999.999/9999-99;_");
            break;
        case TipoCampo::Cpf:
            mascara = QStringLiteral("999.999.999-99;_");
            break;
        case TipoCampo::Cep:
            mascara = QStringLiteral("99999-999;_");
            break;
        default:
            // Every kind not named above, which in practice means Data, gets the date mask.
            mascara = QStringLiteral("99/99/9999;_");
            break;
        }
        ed_->setInputMask(mascara);
        // The width is the mask's length minus the 2 characters of ";_". The CNPJ mask
        // "99.999.999/9999-99" gives 18, and dates get 3 more for the calendar icon: 10 + 3 = 13.
        ajustarLargura(ed_, int(mascara.size()) - 2 + (def.tipo == TipoCampo::Data ? 3 : 0));
        if (def.tipo == TipoCampo::Data)
            adicionarCalendario(ed_, [this](const QDate &d) {
                ed_->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
                aceito_ = Valor();
                Q_EMIT alterado();
            });
        // The editor filters its own line edit so it can check the value when focus really leaves.
        ed_->installEventFilter(this);
        // The colour is updated on every edit, but only an acceptable value reaches aceito_ and
        // emits alterado.
        QObject::connect(ed_, &QLineEdit::textEdited, this, [this] {
            colorir();
            if (aceitavel()) {
                aceito_ = Valor();
                Q_EMIT alterado();
            }
        });
        QObject::connect(ed_, &QLineEdit::returnPressed, this, [this] { verificar(); });
    }
    QWidget *Widget() const override { return ed_; }

    void DefinirValor(const QVariant &v) override
    {
        const QSignalBlocker b(ed_);
        if (def_.tipo == TipoCampo::Data) {
            // A date stored as a string is read from its first 10 characters as ISO, so
            // "2023-12-31 00:00:00" shows as 31/12/2023.
            QDate d = v.toDate();
            if (!d.isValid() && !v.isNull())
                d = QDate::fromString(v.toString().left(10), Qt::ISODate);
            ed_->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        } else {
            // Other kinds get only the digits, so a CEP stored as "12.345-678" or as "12345678"
            // fills the mask the same way, as "12345-678".
            ed_->setText(v.isNull() ? QString() : SoDigitos(v.toString()));
        }
        // An empty mask is typed from its first position.
        if (SoDigitos(ed_->text()).isEmpty())
            ed_->setCursorPosition(0);
        // aceito_ is reset from the loaded value, so loading never counts as a change.
        aceito_ = Valor();
        colorir();
    }
    QVariant Valor() const override
    {
        // With only mask characters left, the value is null. CNPJ, CPF and CEP return the masked
        // text, punctuation included, for example "12345-678".
        const QString d = SoDigitos(ed_->text());
        if (d.isEmpty())
            return {};
        if (def_.tipo == TipoCampo::Data) {
            // An impossible date such as 31/02/2023 gives null.
            const QDate data = QDate::fromString(ed_->text(), QStringLiteral("dd/MM/yyyy"));
            return data.isValid() ? QVariant(data) : QVariant();
        }
        return ed_->text();
    }
    void DefinirSomenteLeitura(bool sim) override { ed_->setReadOnly(sim); }

    bool eventFilter(QObject *alvo, QEvent *ev) override
    {
        if (alvo == ed_ && saidaVerdadeira(ev))
            verificar();
        return false;
    }

private:
    bool aceitavel() const
    {
        const QString d = SoDigitos(ed_->text());
        if (d.isEmpty())
            return true;
        switch (def_.tipo) {
        case TipoCampo::Cnpj:
            // A CNPJ or CPF passes only when it has every digit and the check accepts it; a
            // partial number is refused, and only blank passes.
            return d.size() == 14 && CnpjValido(d);
        case TipoCampo::Cpf:
            return d.size() == 11 && CpfValido(d);
        case TipoCampo::Data:
            return QDate::fromString(ed_->text(), QStringLiteral("dd/MM/yyyy")).isValid();
        default:
            // CEP reaches the default here and is accepted at any length.
            return true;
        }
    }
    void colorir()
    {
        // Red only for a complete CNPJ or CPF that fails its check; a partial number being typed
        // keeps the normal colour.
        const bool ruim = !aceitavel() && (def_.tipo == TipoCampo::Cnpj || def_.tipo == TipoCampo::Cpf)
                          && SoDigitos(ed_->text()).size() == (def_.tipo == TipoCampo::Cnpj ? 14 : 11);
        // Style sheets are costly to apply: only when the look changes.
        const QString estilo = ruim ? QStringLiteral("color: #c00000;") : QString();
        if (ed_->styleSheet() != estilo)
            ed_->setStyleSheet(estilo);
    }
    void verificar()
    {
        // avisando_ stops a second warning from starting while one is under way. A read-only field
        // is never checked.
        if (avisando_ || aceitavel() || ed_->isReadOnly())
            return;
        avisando_ = true;
        const QString msg = QString::fromUtf8(def_.tipo == TipoCampo::Cnpj  ? kCnpjInvalido
                                              : def_.tipo == TipoCampo::Cpf ? kCpfInvalido
                                                                            : kDataInvalida);
        recusarEVoltar(ed_, msg);
        Q_EMIT recusado(msg);
        avisando_ = false;
    }

    QLineEdit *ed_;
    QVariant aceito_;
    bool avisando_ = false;
};

// Codes of reference tables (legal nature, economic activity) and other
// texts typed through a mask ("31/12", a fax number). The value reaches the
// cache only when it is blank, or complete and accepted by the field's check;
// leaving the field otherwise shows the field's message and keeps the typed
// text selected for correction. A stored value the field would refuse now (a
// code of another version of the table, a number stored in another form) is
// shown and kept until the user changes it.
class EditorCodigo : public EditorCampo
{
public:
    EditorCodigo(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        ed_ = new QLineEdit(pai);
        ed_->setInputMask(def.mascara + QStringLiteral(";_"));
        // digitos_ counts the mask's digit positions, 9 and 0; a complete value must have exactly
        // that many digits.
        for (const QChar c : def.mascara)
            digitos_ += c == u'9' || c == u'0';
        ajustarLargura(ed_, int(def.mascara.size()) + 1);
        // A table code gets a row of its own: the code, an optional chooser button, and a label
        // with the check's description.
        if (def.tipo == TipoCampo::CodigoTabela) {
            caixa_ = new QWidget(pai);
            auto *l = new QHBoxLayout(caixa_);
            l->setContentsMargins(0, 0, 0, 0);
            ed_->setParent(caixa_);
            ed_->setObjectName(QStringLiteral("edCodigo"));
            l->addWidget(ed_);
            if (def.escolher) {
                bt_ = new QToolButton(caixa_);
                bt_->setObjectName(QStringLiteral("btEscolher"));
                bt_->setText(QStringLiteral("..."));
                bt_->setToolTip(def.dicaEscolher);
                l->addWidget(bt_);
                QObject::connect(bt_, &QToolButton::clicked, this, [this] { escolher(); });
            }
            lb_ = new RotuloFluxo(QString(), caixa_);
            lb_->setObjectName(QStringLiteral("lbDescricao"));
            lb_->setWordWrap(true);
            // The description label is at least 70 average characters wide and wraps beyond that.
            lb_->setMinimumWidth(lb_->fontMetrics().averageCharWidth() * 70);
            l->addWidget(lb_, 1);
        }
        ed_->installEventFilter(this);
        QObject::connect(ed_, &QLineEdit::textEdited, this, [this] {
            descrever();
            if (aceitavel()) {
                aceito_ = Valor();
                Q_EMIT alterado();
            }
        });
        QObject::connect(ed_, &QLineEdit::returnPressed, this, [this] { verificar(); });
    }
    // The containing row is returned when one was built, so the form lays out the whole row.
    QWidget *Widget() const override { return caixa_ ? caixa_ : static_cast<QWidget *>(ed_); }
    void DefinirValor(const QVariant &v) override
    {
        const QSignalBlocker b(ed_);
        // original_ keeps the stored text, trimmed, so it can be returned unchanged later.
        original_ = Nulo(v) ? QString() : v.toString().trimmed();
        // Only the digits go into the mask, whatever punctuation the value was stored with.
        ed_->setText(SoDigitos(original_));
        if (SoDigitos(ed_->text()).isEmpty())
            ed_->setCursorPosition(0);
        // carregado_ is the text as shown after masking. The field counts as untouched while its
        // text still equals this.
        carregado_ = ed_->text();
        aceito_ = Valor();
        descrever();
    }
    QVariant Valor() const override
    {
        // While untouched, the exact stored text is returned, even one the check would refuse now.
        if (intocado())
            return original_.isEmpty() ? QVariant() : QVariant(original_);
        const QString d = SoDigitos(ed_->text());
        if (d.isEmpty())
            return {};
        // Once changed, a table code stores its digits only, while a masked text stores the text
        // with its mask characters.
        return def_.tipo == TipoCampo::CodigoTabela ? d : ed_->text();
    }
    void DefinirSomenteLeitura(bool sim) override
    {
        ed_->setReadOnly(sim);
        if (bt_)
            bt_->setEnabled(!sim);
    }
    bool eventFilter(QObject *alvo, QEvent *ev) override
    {
        if (alvo == ed_ && saidaVerdadeira(ev))
            verificar();
        return false;
    }

private:
    bool intocado() const { return ed_->text() == carregado_; }
    bool completo() const { return SoDigitos(ed_->text()).size() == digitos_; }
    // The check's answer for the complete value typed; null: refused.
    QString conferido() const
    {
        // With no check declared, an empty but non-null string comes back, so every complete value
        // passes.
        if (!def_.conferir)
            return QStringLiteral("");
        // The check gets the digits for a table code, and the masked text for other kinds.
        return def_.conferir(def_.tipo == TipoCampo::CodigoTabela ? SoDigitos(ed_->text()) : ed_->text());
    }
    bool aceitavel() const
    {
        // An untouched or blank field is always acceptable. Otherwise the value must be complete
        // and the check's answer must not be null.
        if (intocado() || SoDigitos(ed_->text()).isEmpty())
            return true;
        return completo() && !conferido().isNull();
    }
    void descrever()
    {
        if (!lb_)
            return;
        QString t;
        // The label shows the check's answer for a complete code, or avisoConferir when the check
        // refused it, and stays empty while the code is incomplete.
        if (completo()) {
            t = conferido();
            if (t.isNull())
                t = def_.avisoConferir;
        }
        lb_->setText(t);
    }
    void escolher()
    {
        if (ed_->isReadOnly())
            return;
        // The chooser gets the row as its parent and returns a code; only the code's digits are
        // kept.
        const QString codigo = SoDigitos(def_.escolher(caixa_));
        // An empty answer leaves the field as it was.
        if (codigo.isEmpty())
            return;
        {
            const QSignalBlocker b(ed_);
            ed_->setText(codigo);
        }
        // setText never emits textEdited, so the describe-and-accept steps that typing would
        // trigger run here explicitly.
        descrever();
        if (aceitavel()) {
            aceito_ = Valor();
            Q_EMIT alterado();
        }
    }
    void verificar()
    {
        if (avisando_ || aceitavel() || ed_->isReadOnly())
            return;
        avisando_ = true;
        // A complete value the check refused gets avisoConferir, if one is declared; any other
        // refused value gets the incomplete-value message.
        const QString msg = completo() && !def_.avisoConferir.isEmpty() ? def_.avisoConferir
                                                                          : QString::fromUtf8(kValorIncompleto);
        recusarEVoltar(ed_, msg);
        Q_EMIT recusado(msg);
        avisando_ = false;
    }

    QWidget *caixa_ = nullptr;
    QLineEdit *ed_;
    QToolButton *bt_ = nullptr;
    QLabel *lb_ = nullptr;
    int digitos_ = 0;
    QString original_, carregado_;
    QVariant aceito_;
    bool avisando_ = false;
};

// Telephones and faxes: 8 or 9 digits, with or without the two digits of the
// area code, typed freely and stored as "(21)2345-6789", "(21)98765-4321",
// "2345-6789" or "98765-4321". A stored value in another form is shown as it
// is and kept until the user changes it.
QString FormatarTelefone(const QString &digitos)
{
    const qsizetype n = digitos.size();
    // For 8 or 9 digits the last four go after a hyphen: "23456789" becomes "2345-6789".
    if (n == 8 || n == 9)
        return digitos.left(n - 4) + QLatin1Char('-') + digitos.right(4);
    // For 10 or 11 digits the first two go in parentheses: "21987654321" becomes "(21)98765-4321".
    // Any other length gives an empty string, which callers take as "not a phone number".
    if (n == 10 || n == 11)
        return QLatin1Char('(') + digitos.left(2) + QLatin1Char(')') + digitos.mid(2, n - 6) + QLatin1Char('-')
               + digitos.right(4);
    return {};
}

class EditorTelefone : public EditorCampo
{
public:
    EditorTelefone(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        ed_ = new QLineEdit(pai);
        ed_->setMaxLength(15);
        ed_->setPlaceholderText(QStringLiteral("(99)99999-9999"));
        // The validator lets through only digits, parentheses, hyphens and spaces.
        ed_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9()\\- ]*")), ed_));
        ajustarLargura(ed_, 15);
        ed_->installEventFilter(this);
        // alterado is emitted only while the text is acceptable, so partial numbers do not reach
        // the cache.
        QObject::connect(ed_, &QLineEdit::textEdited, this, [this] {
            if (aceitavel()) {
                aceito_ = Valor();
                Q_EMIT alterado();
            }
        });
        QObject::connect(ed_, &QLineEdit::returnPressed, this, [this] { verificar(); });
    }
    QWidget *Widget() const override { return ed_; }
    void DefinirValor(const QVariant &v) override
    {
        const QSignalBlocker b(ed_);
        const QString t = v.isNull() ? QString() : v.toString().trimmed();
        // A stored value in one of the known forms is shown reformatted; anything else is shown as
        // it is and kept in original_.
        const QString f = FormatarTelefone(SoDigitos(t));
        ed_->setText(f.isEmpty() ? t : f);
        original_ = t;
        aceito_ = Valor();
    }
    QVariant Valor() const override
    {
        const QString d = SoDigitos(ed_->text());
        if (d.isEmpty())
            return {};
        // The stored form is rebuilt from the digits whatever punctuation was typed: "21 2345
        // 6789" becomes "(21)2345-6789".
        const QString f = FormatarTelefone(d);
        if (!f.isEmpty())
            return f;
        // An old value in another form, untouched: kept as it was.
        return ed_->text().trimmed() == original_ || ed_->text() == original_ ? QVariant(original_) : QVariant();
    }
    void DefinirSomenteLeitura(bool sim) override { ed_->setReadOnly(sim); }
    bool eventFilter(QObject *alvo, QEvent *ev) override
    {
        // On leaving, an acceptable value is rewritten in its stored form, so a typed "2123456789"
        // shows as "(21)2345-6789".
        if (alvo == ed_ && saidaVerdadeira(ev)) {
            if (aceitavel()) {
                const QSignalBlocker b(ed_);
                const QVariant v = Valor();
                if (!v.isNull())
                    ed_->setText(v.toString());
            } else {
                verificar();
            }
        }
        return false;
    }

private:
    bool aceitavel() const
    {
        const QString d = SoDigitos(ed_->text());
        // The text is acceptable when it is blank, has 8 to 11 digits, or is still exactly the old
        // stored text.
        return d.isEmpty() || !FormatarTelefone(d).isEmpty() || ed_->text() == original_;
    }
    void verificar()
    {
        if (avisando_ || aceitavel() || ed_->isReadOnly())
            return;
        avisando_ = true;
        recusarEVoltar(ed_, QString::fromUtf8(kTelefoneInvalido));
        Q_EMIT recusado(QString::fromUtf8(kTelefoneInvalido));
        avisando_ = false;
    }

    QLineEdit *ed_;
    QString original_;
    QVariant aceito_;
    bool avisando_ = false;
};

// Numbers, pt-BR: money "1.234.567,89", whole numbers "1.234", decimals with
// their places, percentages "12,50 %", and plain codes or years "2023".
// Whole numbers must fit the column they go to.
class EditorNumero : public EditorCampo
{
public:
    EditorNumero(const DefCampo &def, const Coluna *coluna, QWidget *pai) : EditorCampo(def, pai)
    {
        ed_ = new QLineEdit(pai);
        ed_->setAlignment(Qt::AlignRight);
        QString padrao;
        switch (def.tipo) {
        case TipoCampo::Moeda:
            // Money allows an optional minus, digits and grouping points, then a comma with at
            // most 2 decimals.
            padrao = QStringLiteral("-?[0-9.]*(,[0-9]{0,2})?");
            break;
        case TipoCampo::Decimal:
        case TipoCampo::Percentual:
            // Decimals and percentages allow as many places as casas, plus an optional trailing
            // "%" with or without a space before it.
            padrao = def.casas > 0 ? QStringLiteral("-?[0-9.]*(,[0-9]{0,%1})?( ?%)?").arg(def.casas)
                                   : QStringLiteral("-?[0-9.]*( ?%)?");
            break;
        case TipoCampo::Codigo:
            // Codes take digits only, with no sign and no grouping.
            padrao = QStringLiteral("[0-9]*");
            break;
        default:
            // Whole numbers take an optional minus, digits and grouping points.
            padrao = QStringLiteral("-?[0-9.]*");
            break;
        }
        ed_->setValidator(new QRegularExpressionValidator(QRegularExpression(padrao), ed_));
        // Pequeno columns use kLimitesCurto; every other column keeps kLimitesLongo.
        if (coluna && coluna->tipo == TipoColuna::Pequeno)
            limites_ = kLimitesCurto;
        // A code stored in a text column cannot be typed longer than that column.
        if (def.tipo == TipoCampo::Codigo && coluna && coluna->tipo == TipoColuna::Texto && coluna->largura > 0)
            ed_->setMaxLength(coluna->largura);
        // Default widths in characters: money 18, code 8, percentage 10, anything else 12.
        const int largura = def.largura > 0                       ? def.largura
                            : def.tipo == TipoCampo::Moeda        ? 18
                            : def.tipo == TipoCampo::Codigo       ? 8
                            : def.tipo == TipoCampo::Percentual   ? 10
                                                                  : 12;
        ajustarLargura(ed_, largura);
        ed_->installEventFilter(this);
        // Every edit is read in full. A valid read updates anterior_, the last valid text, and
        // emits alterado. An invalid text that is within limits, such as a lone "-", stays until
        // focus leaves.
        QObject::connect(ed_, &QLineEdit::textEdited, this, [this] {
            bool ok = false;
            QString motivo;
            ler(&ok, &motivo);
            if (ok) {
                anterior_ = ed_->text();
                Q_EMIT alterado();
            } else if (foraDosLimites_) {
                // A digit too many for the column: refused at once.
                const QSignalBlocker b(ed_);
                // The text goes back to the last valid text, with signals blocked so the revert is
                // not read again.
                ed_->setText(anterior_);
                AvisarCampo(ed_, motivo);
                Q_EMIT recusado(motivo);
            }
        });
    }
    QWidget *Widget() const override { return ed_; }
    void DefinirValor(const QVariant &v) override
    {
        const QSignalBlocker b(ed_);
        // anterior_ restarts from the formatted loaded value.
        ed_->setText(formatar(v));
        anterior_ = ed_->text();
    }
    QVariant Valor() const override
    {
        bool ok = false;
        QString motivo;
        const QVariant v = ler(&ok, &motivo);
        // Null both for a blank field and for text that cannot be read.
        return ok ? v : QVariant();
    }
    void DefinirSomenteLeitura(bool sim) override { ed_->setReadOnly(sim); }
    bool eventFilter(QObject *alvo, QEvent *ev) override
    {
        // On leaving, a valid value is reformatted through DefinirValor: a whole number typed as
        // "1234" shows as "1.234". An invalid one brings a warning and focus back to the field.
        if (alvo == ed_ && saidaVerdadeira(ev) && !ed_->isReadOnly()) {
            bool ok = false;
            QString motivo;
            const QVariant v = ler(&ok, &motivo);
            if (ok)
                DefinirValor(v);
            else if (!motivo.isEmpty() && !avisando_) {
                avisando_ = true;
                recusarEVoltar(ed_, motivo);
                Q_EMIT recusado(motivo);
                avisando_ = false;
            }
        }
        return false;
    }

private:
    QString formatar(const QVariant &v) const
    {
        if (Nulo(v))
            return {};
        switch (def_.tipo) {
        case TipoCampo::Moeda:
            return FormatarMoeda(v.toDouble());
        case TipoCampo::Decimal:
            // Decimals show exactly casas places in the pt-BR locale.
            return LocaleBr().toString(v.toDouble(), 'f', def_.casas);
        case TipoCampo::Percentual:
            return LocaleBr().toString(v.toDouble(), 'f', def_.casas) + QStringLiteral(" %");
        case TipoCampo::Codigo:
            return v.toString();
        default:
            // Whole numbers are grouped by the pt-BR locale.
            return LocaleBr().toString(v.toLongLong());
        }
    }
    QVariant ler(bool *ok, QString *motivo) const
    {
        QString s = ed_->text().trimmed();
        *ok = true;
        foraDosLimites_ = false;
        // A blank field reads as valid and null.
        if (s.isEmpty())
            return {};
        // A code is checked as a number but kept as text, so "007" stays "007".
        if (def_.tipo == TipoCampo::Codigo) {
            const QVariant n = s.toLongLong(ok);
            if (!*ok)
                *motivo = QStringLiteral("Informe apenas algarismos.");
            return *ok ? QVariant(s) : QVariant();
        }
        // The percent sign is removed before the number is parsed.
        if (def_.tipo == TipoCampo::Percentual)
            s.remove(QLatin1Char('%'));
        if (def_.tipo == TipoCampo::Moeda || def_.tipo == TipoCampo::Decimal || def_.tipo == TipoCampo::Percentual) {
            double d = 0;
            *ok = LerNumeroBr(s, &d);
            if (!*ok) {
                *motivo = QStringLiteral("Número inválido!");
                return {};
            }
            // Money is rounded to cents.
            if (def_.tipo == TipoCampo::Moeda)
                return ArredondarCentavos(d);
            return d;
        }
        qint64 n = 0;
        *ok = LerInteiroBr(s, &n);
        if (!*ok) {
            // Points typed out of place ("1.2") are read as plain grouping.
            s.remove(QLatin1Char('.'));
            *ok = !s.isEmpty() && s != QLatin1String("-");
            n = s.toLongLong(ok);
        }
        if (!*ok) {
            *motivo = QStringLiteral("Número inválido!");
            return {};
        }
        // The range check sets foraDosLimites_, which the edit handler uses to revert the text at
        // once, rather than when focus leaves.
        foraDosLimites_ = n < limites_.minimo || n > limites_.maximo;
        if (foraDosLimites_) {
            *ok = false;
            *motivo = MensagemForaDosLimites(n, limites_);
            return {};
        }
        return n;
    }

    QLineEdit *ed_;
    QString anterior_;
    // Mutable because ler is const and still records the range result.
    mutable bool foraDosLimites_ = false;
    LimitesInteiro limites_ = kLimitesLongo;
    bool avisando_ = false;
};

// A PDF document kept whole in a binary column.
class EditorAnexo : public EditorCampo
{
public:
    EditorAnexo(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        caixa_ = new QWidget(pai);
        auto *l = new QHBoxLayout(caixa_);
        l->setContentsMargins(0, 0, 0, 0);
        rotulo_ = new RotuloFluxo(QString(), caixa_);
        rotulo_->setObjectName(QStringLiteral("lbAnexo"));
        l->addWidget(rotulo_);
        const auto botao = [&](const QString &nome, const QString &texto) {
            auto *b = new QPushButton(texto, caixa_);
            b->setObjectName(nome);
            l->addWidget(b);
            return b;
        };
        btAnexar_ = botao(QStringLiteral("btAnexar"), def.legendaAnexar);
        btVer_ = botao(QStringLiteral("btVisualizar"), def.legendaVer);
        // The delete button exists only when a caption for it is declared.
        if (!def.legendaExcluir.isEmpty())
            btExcluir_ = botao(QStringLiteral("btExcluirAnexo"), def.legendaExcluir);
        l->addStretch();
        QObject::connect(btAnexar_, &QPushButton::clicked, this, [this] { anexar(); });
        QObject::connect(btVer_, &QPushButton::clicked, this, [this] {
            // The viewer's title falls back from tituloAnexo to the caption, and then to
            // "Documento anexado".
            const QString titulo = !def_.tituloAnexo.isEmpty() ? def_.tituloAnexo
                                   : !def_.rotulo.isEmpty()    ? def_.rotulo
                                                               : QStringLiteral("Documento anexado");
            VerPdfAnexado(caixa_, bytes_, def_.anexoTemporario, titulo);
        });
        if (btExcluir_)
            QObject::connect(btExcluir_, &QPushButton::clicked, this, [this] {
                // Clearing the bytes makes Valor null, and the change is reported like any other.
                bytes_.clear();
                mostrar();
                Q_EMIT alterado();
                AvisarCampo(caixa_, QStringLiteral("PDF excluído!"));
            });
        mostrar();
    }
    QWidget *Widget() const override { return caixa_; }
    void DefinirValor(const QVariant &v) override
    {
        bytes_ = Nulo(v) ? QByteArray() : v.toByteArray();
        mostrar();
    }
    QVariant Valor() const override { return bytes_.isEmpty() ? QVariant() : QVariant(bytes_); }
    void DefinirSomenteLeitura(bool sim) override
    {
        somenteLeitura_ = sim;
        mostrar();
    }

private:
    // A limit of zero or less falls back to 5000000 bytes.
    qint64 limite() const { return def_.limiteBytes > 0 ? def_.limiteBytes : 5000000; }
    void anexar()
    {
        const QString arquivo = EscolherArquivoPdf(caixa_);
        if (arquivo.isEmpty())
            return;
        // The size is checked before the file is read. A file exactly at the limit is also
        // refused: 5000000 bytes under the default limit.
        if (QFileInfo(arquivo).size() >= limite()) {
            AvisarCampo(caixa_, def_.avisoLimite.isEmpty() ? QString::fromUtf8(kPdfMuitoGrande) : def_.avisoLimite);
            return;
        }
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) {
            AvisarCampo(caixa_, QStringLiteral("Não foi possível ler o arquivo escolhido:\n") + arquivo);
            return;
        }
        // The whole file is read into memory and replaces the stored bytes only after passing the
        // PDF check.
        const QByteArray lido = f.readAll();
        // Only a PDF is accepted, whatever its name says; the stored file stays otherwise.
        if (!EhPdf(lido)) {
            AvisarCampo(caixa_, QString::fromUtf8(kNaoEhPdf));
            return;
        }
        bytes_ = lido;
        mostrar();
        Q_EMIT alterado();
    }
    void mostrar()
    {
        const bool tem = !bytes_.isEmpty();
        // Kilobytes are rounded up: 1 byte shows as 1 KB, and 2048 bytes as 2 KB.
        rotulo_->setText(tem ? QStringLiteral("Documento anexado (%1 KB)").arg(LocaleBr().toString((bytes_.size() + 1023) / 1024))
                             : QStringLiteral("Nenhum documento anexado"));
        // Read-only disables only attaching and deleting; viewing stays enabled whenever a
        // document is present.
        btAnexar_->setEnabled(!somenteLeitura_);
        btVer_->setEnabled(tem);
        // excluirSempre keeps the delete button enabled even with nothing attached.
        if (btExcluir_)
            btExcluir_->setEnabled((tem || def_.excluirSempre) && !somenteLeitura_);
    }

    QWidget *caixa_;
    QLabel *rotulo_;
    QPushButton *btAnexar_, *btVer_, *btExcluir_ = nullptr;
    QByteArray bytes_;
    bool somenteLeitura_ = false;
};

class EditorOpcoes : public EditorCampo
{
public:
    EditorOpcoes(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        caixa_ = new QWidget(pai);
        // vertical stacks the options; otherwise they sit side by side.
        QBoxLayout *l = def.vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(caixa_))
                                     : static_cast<QBoxLayout *>(new QHBoxLayout(caixa_));
        l->setContentsMargins(0, 0, 0, 0);
        grupo_ = new QButtonGroup(this);
        for (int i = 0; i < def.opcoes.size(); ++i) {
            auto *b = new QRadioButton(def.opcoes[i].texto, caixa_);
            // Each button is named "op", the field's key, "_" and the option's index.
            b->setObjectName(QStringLiteral("op%1_%2").arg(def.Chave()).arg(i));
            // A button's id is its option's index, which Valor maps back to that option's value.
            grupo_->addButton(b, i);
            l->addWidget(b);
        }
        l->addStretch();
        // idClicked fires only on the user's clicks, so DefinirValor never reports a change.
        QObject::connect(grupo_, &QButtonGroup::idClicked, this, [this](int) { Q_EMIT alterado(); });
    }
    QWidget *Widget() const override { return caixa_; }
    void DefinirValor(const QVariant &v) override
    {
        // When several options match, the last one wins. With no match, no button is checked.
        int achado = -1;
        for (int i = 0; i < def_.opcoes.size(); ++i)
            if (MesmoTexto(def_.opcoes[i].valor, v))
                achado = i;
        // Exclusivity is switched off while the buttons are set, because an exclusive group cannot
        // uncheck its last checked button; that is how a null value shows no choice.
        grupo_->setExclusive(false);
        for (QAbstractButton *b : grupo_->buttons()) {
            const QSignalBlocker s(b);
            b->setChecked(grupo_->id(b) == achado);
        }
        grupo_->setExclusive(true);
    }
    QVariant Valor() const override
    {
        const int id = grupo_->checkedId();
        // With no button checked the value is null.
        return id >= 0 && id < def_.opcoes.size() ? def_.opcoes[id].valor : QVariant();
    }

private:
    QWidget *caixa_;
    QButtonGroup *grupo_;
};

class EditorCombo : public EditorCampo
{
public:
    EditorCombo(const DefCampo &def, QSqlDatabase db, QWidget *pai) : EditorCampo(def, pai), db_(db)
    {
        cb_ = new QComboBox(pai);
        // ComboTexto is editable free text; the other kinds only pick from the list.
        const bool texto = def.tipo == TipoCampo::ComboTexto;
        cb_->setEditable(texto);
        if (texto) {
            // NoInsert keeps typed text from becoming a new list item.
            cb_->setInsertPolicy(QComboBox::NoInsert);
            // Typed text gets the same case and encoding handling as EditorTexto; a refusal puts
            // back valor_.
            QObject::connect(cb_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
                QString c = ConverterCaixa(t, def_.caixa);
                if (!adequarDigitado(c, cb_)) {
                    const QSignalBlocker b(cb_->lineEdit());
                    cb_->lineEdit()->setText(valor_.isNull() ? QString() : valor_.toString());
                    return;
                }
                if (c != t) {
                    const int pos = cb_->lineEdit()->cursorPosition();
                    const QSignalBlocker b(cb_->lineEdit());
                    cb_->lineEdit()->setText(c);
                    cb_->lineEdit()->setCursorPosition(pos);
                }
                valor_ = cb_->currentText().isEmpty() ? QVariant() : QVariant(cb_->currentText());
                Q_EMIT alterado();
            });
        }
        // For ComboTexto each item's data is its own text, so choosing an item stores the text
        // rather than o.valor.
        for (const OpcaoCampo &o : def.opcoes)
            cb_->addItem(o.texto, texto ? QVariant(o.texto) : o.valor);
        // No item starts selected.
        cb_->setCurrentIndex(-1);
        // activated fires only on the user's choice, and stores that item's data.
        QObject::connect(cb_, &QComboBox::activated, this, [this](int i) {
            valor_ = cb_->itemData(i);
            Q_EMIT alterado();
        });
        if (def.tipo == TipoCampo::Lookup) {
            ajustarLargura(cb_, def.largura > 0 ? def.largura : 30);
            // A lookup with no parameters loads once, here, with its fixed values; a lookup with
            // parameters stays empty until Recarregar.
            if (def.parametro.isEmpty() && def.parametros.isEmpty())
                Recarregar(def.fixos);
        } else {
            // Other combos are sized from the longest option text plus 4 characters, then widened
            // to fit their items.
            int maior = 0;
            for (const OpcaoCampo &o : def.opcoes)
                maior = std::max(maior, int(o.texto.size()));
            ajustarLargura(cb_, def.largura > 0 ? def.largura : maior + 4);
            larguraDosItens(cb_);
        }
    }
    QWidget *Widget() const override { return cb_; }
    void DefinirValor(const QVariant &v) override
    {
        // An empty string is taken as null, so "" and null both select nothing.
        valor_ = (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) ? QVariant() : v;
        mostrar();
    }
    QVariant Valor() const override { return valor_; }
    void Recarregar(const QVariantMap &parametros) override
    {
        // Only lookups reload; every other kind ignores the call.
        if (def_.tipo != TipoCampo::Lookup)
            return;
        // Signals are blocked, so clearing and refilling the list emit neither activated nor
        // alterado.
        const QSignalBlocker b(cb_);
        cb_->clear();
        // Every ":Nome" of the query is bound: from the values given, else empty.
        QVariantMap p;
        // For a query with ":UF" and parameters {"uf": X}, the key matches regardless of case and
        // X is bound to "UF". A name with no value given is bound to an empty string, not to null.
        static const QRegularExpression nomeParametro(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
        auto it = nomeParametro.globalMatch(def_.consulta);
        while (it.hasNext()) {
            const QString nome = it.next().captured(1);
            QVariant v;
            // When several keys match the same name regardless of case, the last one wins.
            for (auto i = parametros.cbegin(); i != parametros.cend(); ++i)
                if (i.key().compare(nome, Qt::CaseInsensitive) == 0)
                    v = i.value();
            p.insert(nome, Nulo(v) ? QVariant(QString()) : v);
        }
        // A closed database leaves the list empty.
        if (db_.isOpen()) {
            const auto linhas = LerLinhas(db_, def_.consulta, p);
            // Column 0 is each item's stored value, and column 1 its text, converted to the
            // field's case.
            for (const QSqlRecord &r : linhas)
                cb_->addItem(ConverterCaixa(r.value(1).toString(), def_.caixa), r.value(0));
        }
        larguraDosItens(cb_);
        // The stored value is selected again in the new list. If it is no longer in the list,
        // nothing shows, but valor_ is kept.
        mostrar();
    }
    int ItensLista() const override { return cb_->count(); }

private:
    void mostrar()
    {
        const QSignalBlocker b(cb_);
        // When several items match, the last one wins; no match leaves no item selected.
        int achado = -1;
        for (int i = 0; i < cb_->count(); ++i)
            if (MesmoTexto(cb_->itemData(i), valor_))
                achado = i;
        cb_->setCurrentIndex(achado);
        // An editable combo shows valor_ as text even when no item matches it.
        if (def_.tipo == TipoCampo::ComboTexto)
            cb_->setEditText(valor_.isNull() ? QString() : valor_.toString());
    }

    QComboBox *cb_;
    QSqlDatabase db_;
    QVariant valor_;
};

// A memo asks for the lines its field declares, so the fields and the list
// below it keep their room; it grows only where a layout gives it more.
class TextoMemo : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    // Both size hints use the minimum height EditorMemo sets, so the memo asks for its declared
    // lines and no more.
    QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), minimumHeight()}; }
    QSize minimumSizeHint() const override { return {QPlainTextEdit::minimumSizeHint().width(), minimumHeight()}; }
};

class EditorMemo : public EditorCampo
{
public:
    EditorMemo(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        ed_ = new TextoMemo(pai);
        // Tab moves to the next field instead of inserting a tab character.
        ed_->setTabChangesFocus(true);
        // The height is linhasMemo lines plus 12 pixels: 4 lines at a 15-pixel spacing need 72
        // pixels.
        ed_->setMinimumHeight(ed_->fontMetrics().lineSpacing() * def.linhasMemo + 12);
        // Mixed case needs no filter; the other case modes convert each key as it is typed.
        if (def.caixa != Caixa::Mista)
            ed_->installEventFilter(new FiltroCaixa(def.caixa, this));
        // textChanged also fires on changes made in code, which is why carregando_ is checked
        // here.
        QObject::connect(ed_, &QPlainTextEdit::textChanged, this, [this] {
            if (carregando_)
                return;
            QString t = ed_->toPlainText();
            const QString antes = t;
            // Refused text puts back the last accepted text.
            if (!adequarDigitado(t, ed_)) {
                restaurar(aceito_);
                return;
            }
            // Equivalents that were substituted are written back into the editor.
            if (t != antes)
                restaurar(t);
            aceito_ = t;
            Q_EMIT alterado();
        });
    }
    QWidget *Widget() const override { return ed_; }
    void DefinirValor(const QVariant &v) override
    {
        carregando_ = true;
        ed_->setPlainText(v.isNull() ? QString() : v.toString());
        aceito_ = ed_->toPlainText();
        carregando_ = false;
    }
    QVariant Valor() const override
    {
        const QString t = ed_->toPlainText();
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    void DefinirSomenteLeitura(bool sim) override { ed_->setReadOnly(sim); }

private:
    void restaurar(const QString &texto)
    {
        carregando_ = true;
        // The cursor goes back to its old position, cut to the new text's length.
        const int pos = ed_->textCursor().position();
        ed_->setPlainText(texto);
        QTextCursor c = ed_->textCursor();
        c.setPosition(std::min<int>(pos, int(texto.size())));
        ed_->setTextCursor(c);
        carregando_ = false;
    }

    QPlainTextEdit *ed_;
    QString aceito_;
    bool carregando_ = false;
};

class EditorRtf : public EditorCampo
{
public:
    EditorRtf(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        caixa_ = new QWidget(pai);
        auto *l = new QVBoxLayout(caixa_);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(2);
        auto *barra = new QHBoxLayout;
        barra->setSpacing(2);
        l->addLayout(barra);
        ed_ = new TextoRicoEdit(caixa_);
        ed_->setTabChangesFocus(true);
        ed_->setMinimumHeight(ed_->fontMetrics().lineSpacing() * def.linhasMemo + 12);
        l->addWidget(ed_);

        auto botao = [&](const QString &nome, const QString &texto, const QString &dica, bool marcavel) {
            auto *b = new QToolButton(caixa_);
            b->setObjectName(nome);
            b->setText(texto);
            b->setToolTip(dica);
            b->setAccessibleName(dica);
            b->setCheckable(marcavel);
            b->setAutoRaise(true);
            barra->addWidget(b);
            return b;
        };
        auto *negrito = botao(QStringLiteral("btNegrito"), QStringLiteral("N"), QStringLiteral("Negrito"), true);
        auto *italico = botao(QStringLiteral("btItalico"), QStringLiteral("I"), QStringLiteral("Itálico"), true);
        auto *sublinhado = botao(QStringLiteral("btSublinhado"), QStringLiteral("S"), QStringLiteral("Sublinhado"), true);
        // Each style button shows its own style: bold, italic or underlined.
        QFont f = negrito->font();
        f.setBold(true);
        negrito->setFont(f);
        f = italico->font();
        f.setItalic(true);
        italico->setFont(f);
        f = sublinhado->font();
        f.setUnderline(true);
        sublinhado->setFont(f);
        // Pictures, not characters: not every font draws arrows and bars.
        auto *esquerda = botao(QStringLiteral("btEsquerda"), QString(), QStringLiteral("Alinhar à esquerda"), false);
        auto *centro = botao(QStringLiteral("btCentro"), QString(), QStringLiteral("Centralizar"), false);
        auto *direita = botao(QStringLiteral("btDireita"), QString(), QStringLiteral("Alinhar à direita"), false);
        auto *justificar = botao(QStringLiteral("btJustificar"), QString(), QStringLiteral("Justificar"), false);
        esquerda->setIcon(IconeFormatacao(QStringLiteral("format-justify-left")));
        centro->setIcon(IconeFormatacao(QStringLiteral("format-justify-center")));
        direita->setIcon(IconeFormatacao(QStringLiteral("format-justify-right")));
        justificar->setIcon(IconeFormatacao(QStringLiteral("format-justify-fill")));
        barra->addStretch();
        // botoes_ lists every toolbar button, so read-only mode can disable them all.
        botoes_ = {negrito, italico, sublinhado, esquerda, centro, direita, justificar};

        // The format is merged into the current character format, then focus goes back to the text
        // so typing can go on.
        auto formatar = [this](const std::function<void(QTextCharFormat &)> &f) {
            QTextCharFormat fmt;
            f(fmt);
            ed_->mergeCurrentCharFormat(fmt);
            ed_->setFocus();
        };
        // After the click the checked state says whether to turn bold on or off.
        QObject::connect(negrito, &QToolButton::clicked, this, [formatar](bool sim) {
            formatar([sim](QTextCharFormat &f) { f.setFontWeight(sim ? QFont::Bold : QFont::Normal); });
        });
        QObject::connect(italico, &QToolButton::clicked, this, [formatar](bool sim) {
            formatar([sim](QTextCharFormat &f) { f.setFontItalic(sim); });
        });
        QObject::connect(sublinhado, &QToolButton::clicked, this, [formatar](bool sim) {
            formatar([sim](QTextCharFormat &f) { f.setFontUnderline(sim); });
        });
        const QList<QPair<QToolButton *, Qt::Alignment>> alinhamentos = {
            {esquerda, Qt::AlignLeft}, {centro, Qt::AlignHCenter}, {direita, Qt::AlignRight}, {justificar, Qt::AlignJustify}};
        for (const auto &[b, a] : alinhamentos) {
            // The alignment is copied into a plain variable, so the lambda captures that copy
            // rather than the structured binding.
            const Qt::Alignment al = a;
            QObject::connect(b, &QToolButton::clicked, this, [this, al] {
                ed_->setAlignment(al);
                ed_->setFocus();
            });
        }
        // The style buttons follow the format at the cursor as it moves.
        QObject::connect(ed_, &QTextEdit::currentCharFormatChanged, this,
                         [negrito, italico, sublinhado](const QTextCharFormat &f) {
                             negrito->setChecked(f.fontWeight() >= QFont::Bold);
                             italico->setChecked(f.fontItalic());
                             sublinhado->setChecked(f.fontUnderline());
                         });
        // Changes made while loading are not reported.
        QObject::connect(ed_, &QTextEdit::textChanged, this, [this] {
            if (!carregando_)
                Q_EMIT alterado();
        });
    }
    QWidget *Widget() const override { return caixa_; }
    void DefinirValor(const QVariant &v) override
    {
        carregando_ = true;
        const QByteArray bytes = v.isNull() ? QByteArray() : v.toByteArray();
        // The RTF bytes are parsed into the editor's document; a null value gives empty bytes.
        LerRtf(bytes, ed_->document());
        // The document is marked unmodified after loading.
        ed_->document()->setModified(false);
        carregando_ = false;
    }
    QVariant Valor() const override
    {
        // An empty document is stored as null rather than as an empty RTF.
        if (ed_->document()->isEmpty())
            return {};
        return EscreverRtf(ed_->document());
    }
    void DefinirSomenteLeitura(bool sim) override
    {
        ed_->setReadOnly(sim);
        for (QToolButton *b : std::as_const(botoes_))
            b->setEnabled(!sim);
    }

private:
    QWidget *caixa_;
    TextoRicoEdit *ed_;
    QList<QToolButton *> botoes_;
    bool carregando_ = false;
};

class EditorMarcador : public EditorCampo
{
public:
    EditorMarcador(const DefCampo &def, QWidget *pai) : EditorCampo(def, pai)
    {
        cb_ = new QCheckBox(def.rotulo, pai);
        QObject::connect(cb_, &QCheckBox::clicked, this, [this] { Q_EMIT alterado(); });
    }
    QWidget *Widget() const override { return cb_; }
    void DefinirValor(const QVariant &v) override
    {
        const QSignalBlocker b(cb_);
        // Only the value 1 checks the box; any other value, null included, leaves it unchecked.
        cb_->setChecked(InteiroDe(v) == 1);
    }
    // The value is never null: checked gives 1 and unchecked gives 2, including a box loaded from
    // null.
    QVariant Valor() const override { return cb_->isChecked() ? 1 : 2; }

private:
    QCheckBox *cb_;
};

} // namespace

EditorCampo *CriarEditor(const DefCampo &def, const Coluna *coluna, QSqlDatabase db, QWidget *parent)
{
    EditorCampo *e = nullptr;
    // Each kind of field maps to one editor class, and kinds that share input rules share a class.
    switch (def.tipo) {
    case TipoCampo::Texto:
        e = new EditorTexto(def, coluna, parent);
        break;
    case TipoCampo::Cnpj:
    case TipoCampo::Cpf:
    case TipoCampo::Cep:
    case TipoCampo::Data:
        e = new EditorMascara(def, parent);
        break;
    case TipoCampo::Telefone:
        e = new EditorTelefone(def, parent);
        break;
    case TipoCampo::Moeda:
    case TipoCampo::Inteiro:
    case TipoCampo::Decimal:
    case TipoCampo::Percentual:
    case TipoCampo::Codigo:
        e = new EditorNumero(def, coluna, parent);
        break;
    case TipoCampo::Anexo:
        e = new EditorAnexo(def, parent);
        break;
    case TipoCampo::CodigoTabela:
    case TipoCampo::Mascarado:
        e = new EditorCodigo(def, parent);
        break;
    case TipoCampo::Opcoes:
        e = new EditorOpcoes(def, parent);
        break;
    case TipoCampo::Combo:
    case TipoCampo::ComboTexto:
    case TipoCampo::Lookup:
        e = new EditorCombo(def, db, parent);
        break;
    case TipoCampo::Memo:
        e = new EditorMemo(def, parent);
        break;
    case TipoCampo::MemoRtf:
        e = new EditorRtf(def, parent);
        break;
    case TipoCampo::Marcador:
        e = new EditorMarcador(def, parent);
        break;
    }
    // The widget is named "ed" followed by the field's key.
    e->Widget()->setObjectName(QStringLiteral("ed") + def.Chave());
    // A field that is not editable is made read-only after it is built, through that editor's own
    // override.
    if (!def.Editavel())
        e->DefinirSomenteLeitura(true);
    return e;
}


// --- attachment windows -------------------------------------------------------------

namespace {
EscolhaArquivo &escolhaAtual()
{
    // A function-local static, built on first use and shared by every caller.
    static EscolhaArquivo e;
    return e;
}
} // namespace

void DefinirEscolhaArquivo(EscolhaArquivo escolha)
{
    // Replaces the file chooser; an empty function brings back the standard file dialog.
    escolhaAtual() = std::move(escolha);
}

QString EscolherArquivoPdf(QWidget *origem)
{
    // A chooser that has been set answers in place of the dialog.
    if (escolhaAtual())
        return escolhaAtual()(origem);
    return QFileDialog::getOpenFileName(origem, QStringLiteral("Anexar documento PDF"), QString(),
                                        QStringLiteral("Arquivos pdf (*.pdf)"));
}

// Only the first 1024 bytes are searched for "%PDF-".
bool EhPdf(const QByteArray &bytes)
{
    // The header may follow a few bytes of junk, as readers accept it.
    return bytes.left(1024).contains("%PDF-");
}

void VerPdfAnexado(QWidget *origem, const QByteArray &pdf, const QString &arquivoTemporario, const QString &titulo)
{
    // A private folder of its own (readable by this user only), removed when
    // the window showing the document closes.
    auto *pasta = new QTemporaryDir(QDir::temp().filePath(QStringLiteral("zelpa-XXXXXX")));
    // Only the file name part of arquivoTemporario is used, placed inside the new folder.
    const QString caminho = pasta->isValid() ? pasta->filePath(QFileInfo(arquivoTemporario).fileName()) : QString();
    QFile f(caminho);
    // A write that stores fewer bytes than the PDF holds counts as a failure.
    if (caminho.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(pdf) != pdf.size()) {
        // Deleting the QTemporaryDir also removes the folder it created.
        delete pasta;
        AvisarCampo(origem, QStringLiteral("Não foi possível gravar o arquivo temporário para visualizar o "
                                           "documento. Verifique o espaço livre em disco."));
        return;
    }
    f.close();
    // When no window opens, the folder is removed at once.
    QWidget *janela = MostrarDocumentoPdf(origem ? origem->window() : nullptr, caminho, titulo);
    if (!janela) {
        delete pasta;
        return;
    }
    // The folder lives as long as the window: it is deleted when the window is destroyed.
    QObject::connect(janela, &QObject::destroyed, [pasta] { delete pasta; });
}
