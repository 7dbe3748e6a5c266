#pragma once
// Commands of zelpa-cli. Each command file registers its commands with a
// static RegistroComando; main() parses the global options, starts the
// program (configuration, data path, working database, version check) for
// commands that need the database, and runs the command.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <map>

#include "text/mensagens.h"

// Exit codes: a script can tell a failure worth trying again (busy) from one
// the user must fix (disk, permission, damaged file). Listed in `--help` and
// the manual page (cli/ajuda.cpp).
enum SaidaCli {
    SaidaOk = 0,
    SaidaFalha = 1,          // refused, or a failure of no kind below
    SaidaUso = 2,            // wrong arguments
    SaidaComErros = 3,       // verification found an "Erro"
    SaidaNaoEncontrado = 4,  // a file, folder or report that does not exist
    SaidaOcupado = 5,        // another program is writing: try again
    SaidaGravacao = 6,       // reading or writing failed: disk full, read-only, permission, device
    SaidaDanificado = 7,     // a damaged or foreign file
};
// The exit code of a failure's kind.
int SaidaDeFalha(Falha tipo);

struct ComandoCli {
    QString nome;
    QString uso;            // "nova ANO"
    QString descricao;      // "cria uma prestação de contas e mostra a chave"
    bool precisaBanco = true;
    std::function<int(const QStringList &args)> executar;
    // Printing and drawing need fonts; a command that only reads and writes
    // data starts without them (no platform plugin, no font configuration).
    bool precisaFontes = true;
    // Only reads the database: its pages are not all read for damage first
    // (a damaged page read still fails the command; nothing is written).
    bool soLeitura = false;
    // Lays out and draws text (a PDF): the fonts are read on another thread
    // while the database is opened, instead of on first use.
    bool desenhaTexto = false;
    // More than the one-line description, for the manual page: what the
    // command writes, what its options do (every "--option" of the usage
    // line is explained here or in the description).
    QString detalhe;
    // Run by zelpa-cli itself (a worker of another command): not listed.
    bool oculto = false;
};

// A command registers itself (usage line, description, detail): `--help`
// and the manual page are both written from these registrations.
void RegistrarComando(ComandoCli comando);
const std::map<QString, ComandoCli> &ComandosRegistrados();

struct RegistroComando {
    explicit RegistroComando(ComandoCli comando) { RegistrarComando(std::move(comando)); }
};

void Escrever(FILE *f, const QString &texto);   // UTF-8 line
int Falhar(const QString &mensagem);             // message on stderr, exit 1
int Falhar(const QString &mensagem, Falha tipo); // message on stderr, exit code of the kind
int Falhar(const Erro &erro);
// The message and the command's usage line on stderr (the whole help when
// no command was given), exit 2.
int Uso(const QString &mensagem = {});

// The help screen (`--help`) and the manual page (roff), from the commands
// registered and the program's options and exit codes (cli/ajuda.cpp).
QString TextoAjuda();
QString PaginaManual();
int GravarPaginaManual(const QString &arquivo);   // exit code
QString CampoTsv(const QVariant &valor);         // NULL empty, tabs/newlines escaped
bool LerInteiro(const QString &texto, int &n);

struct LimitesLeitura;
// The bounds of a reading command ("consulta", "exportar") from its options
// "--tempo-limite SEGUNDOS" and "--max-linhas N", taken out of `args`;
// false with the reason in *erro on a value that is not a positive number.
bool LerLimitesLeitura(QStringList &args, LimitesLeitura &limites, QString *erro);

class ListaPendencias;
// One pendency per line: Tipo, Campo, Mensagem, Problema separated by tabs.
void EscreverPendencias(const ListaPendencias &lista);
// Message for an "ID" or "ANO" of the usage line given something that is not
// a number; empty when the arguments are fine.
QString ConferirNumeros(const QString &uso, const QStringList &args);
