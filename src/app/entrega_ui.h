#pragma once
// The main window's action "Gravar prestação de contas para entrega": the
// reminder, the report, verification (errors stop it, warnings do not), the
// folder, the amending question, the checked archive, then the letter and
// the protocol with the archive's code.

#include <QString>
#include <QStringList>

#include <functional>

class TfMain;

// Questions and choices of one delivery; tests replace them.
inline constexpr const char *kPerguntaRetificadora = "Esta Prestação de Contas é Retificadora?";

struct EscolhasEntrega {
    std::function<bool(const QString &pergunta)> confirmar;   // Sim/Não
    std::function<QString()> pasta;                          // empty: cancelled
    std::function<void(int idPrestacao, const QString &codigo)> imprimirCartas;
    std::function<void(const QString &mensagem)> avisar;      // null: a message box
    // The delivery whose letter is printed again, from the report's
    // deliveries (newest first): its index, or -1 when cancelled. Null: the
    // newest.
    std::function<int(const QStringList &entregas)> escolherEntrega;
};
EscolhasEntrega EscolhasEntregaPadrao(TfMain *janela);

// The delivery of a report of the working database (verification included).
// Returns the archive written, or empty.
QString EntregarComJanelas(TfMain *janela, int idPrestacao, const EscolhasEntrega &escolhas);

// Prints the letter and the protocol again for a delivery of the report,
// chosen from its deliveries, with that archive's code and data, after
// asking; false (and a message saying how to get one) when the report was
// never delivered.
bool ReimprimirCartaEntrega(int idPrestacao, const EscolhasEntrega &escolhas);

// The message when a report without a delivery archive asks for its letter.
QString MensagemSemEntrega();

// Gives the main window's delivery action its effect, and adds the action
// that prints the letter and the protocol again (actReimprimirCarta, in the
// report menu after the delivery and in the print menu).
void RegistrarEntrega(TfMain *janela);

// The reminder asked before a delivery.
QString LembreteVersao();
