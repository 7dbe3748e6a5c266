#include "ecd/leitor_ecd.h"

#include "text/texto.h"

#include <QFile>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// One record split at its bars: campo(1) is REG, as the layout counts.
class Registro
{
public:
    bool Separar(QByteArrayView linha)
    {
        campos_.clear();
        if (linha.size() < 2 || linha.front() != '|' || linha.back() != '|')
            return false;
        qsizetype de = 1;
        for (qsizetype i = 1; i < linha.size(); ++i)
            if (linha[i] == '|') {
                campos_.append(linha.sliced(de, i - de));
                de = i + 1;
            }
        return !campos_.isEmpty();
    }
    int Quantos() const { return int(campos_.size()); }
    QByteArrayView campo(int n) const { return n >= 1 && n <= campos_.size() ? campos_[n - 1] : QByteArrayView(); }
    QByteArrayView reg() const { return campo(1); }

private:
    QVarLengthArray<QByteArrayView, 24> campos_;
};

QDate lerData(QByteArrayView t)
{
    if (t.size() != 8)
        return {};
    for (char c : t)
        if (c < '0' || c > '9')
            return {};
    const int d = (t[0] - '0') * 10 + (t[1] - '0');
    const int m = (t[2] - '0') * 10 + (t[3] - '0');
    const int a = (t[4] - '0') * 1000 + (t[5] - '0') * 100 + (t[6] - '0') * 10 + (t[7] - '0');
    return QDate(a, m, d);
}

QString textoCampo(QByteArrayView t)
{
    return QString::fromLatin1(t.first(std::min<qsizetype>(t.size(), 40)));
}

// Per account and cost centre: what the year's I155 records said.
struct Movimento {
    qint64 inicial = 0;       // of the first I155 of the base year
    qint64 final = 0;         // of the last
    qint64 debitos = 0;
    qint64 creditos = 0;
    bool visto = false;
    QByteArrayView ccus;
};

struct PorConta {
    std::vector<Movimento> centros;
    qint64 encerramento = 0;        // closing entries of the year, debit positive
    qint64 antesEncerramento = 0;   // I355
};

// The file's own statements of one J005 block.
struct BlocoJ {
    QDate fim;
    std::optional<qint64> totalAtivo;
    int nivelAtivo = 1 << 30;
    std::optional<qint64> resultado;
    qint64 ordemResultado = -1;
};

class Leitor
{
public:
    Leitor(QByteArrayView b, const ContextoEcd &ctx) : dados_(b), ctx_(ctx) {}

    LeituraEcd Ler()
    {
        QByteArrayView todo = dados_;
        if (todo.startsWith("\xEF\xBB\xBF"))
            todo = todo.sliced(3);
        // The text ends at the closing record; the signature after it is bytes.
        const qsizetype fimTexto = [&] {
            const qsizetype i = todo.indexOf("|9999|");
            if (i < 0)
                return todo.size();
            const qsizetype nl = todo.indexOf('\n', i);
            return nl < 0 ? todo.size() : nl + 1;
        }();
        texto_ = todo.first(fimTexto);
        indice_.reserve(size_t(texto_.size() / 400 + 16));
        l_.utf8 = texto_.isValidUtf8();

        qsizetype pos = 0;
        int numero = 0;
        bool vistoAbertura = false;
        while (pos < texto_.size()) {
            qsizetype fim = texto_.indexOf('\n', pos);
            if (fim < 0)
                fim = texto_.size();
            QByteArrayView linha = texto_.sliced(pos, fim - pos);
            pos = fim + 1;
            ++numero;
            linha_ = numero;
            if (linha.endsWith('\r'))
                linha.chop(1);
            if (linha.trimmed().isEmpty())
                continue;
            // Only the records read are split: the journal's many lines are
            // told apart by their first characters.
            if (linha.startsWith("|I250|")) {
                if (encerramento_ && !lancamento(linha))
                    return falha();
                continue;
            }
            if (!r_.Separar(linha)) {
                recusar(QString(), QStringLiteral("a linha não é um registro (deve começar e terminar com \"|\")"));
                return falha();
            }
            const QByteArrayView reg = r_.reg();
            if (!vistoAbertura) {
                if (reg != "0000") {
                    recusar(QStringLiteral("REG"), QStringLiteral("o arquivo não começa pelo registro 0000; não é "
                                                                 "um arquivo da ECD"));
                    return falha();
                }
                vistoAbertura = true;
                if (!abertura())
                    return falha();
                continue;
            }
            bool ok = true;
            if (reg == "I010")
                ok = versao();
            else if (reg == "I050")
                ok = conta();
            else if (reg == "I150")
                ok = periodo();
            else if (reg == "I155")
                ok = saldo();
            else if (reg == "I200")
                ok = cabecalhoLancamento();
            else if (reg == "I350")
                ok = apuracao();
            else if (reg == "I355")
                ok = saldoResultado();
            else if (reg == "J005")
                ok = demonstracoes();
            else if (reg == "J100")
                ok = balanco();
            else if (reg == "J150")
                ok = resultadoJ();
            else if (reg == "9999")
                break;
            if (!ok)
                return falha();
        }
        l_.linhas = numero;
        if (!vistoAbertura) {
            linha_ = 0;
            recusar(QString(), QStringLiteral("o arquivo está vazio"));
            return falha();
        }
        fechar();
        return std::move(l_);
    }

private:
    LeituraEcd falha()
    {
        LeituraEcd r;
        r.mensagem = l_.mensagem;
        r.linhaFalha = l_.linhaFalha;
        r.campoFalha = l_.campoFalha;
        return r;
    }

    void recusar(const QString &campo, const QString &motivo)
    {
        l_.linhaFalha = linha_;
        l_.campoFalha = campo;
        QString onde = linha_ > 0 ? QStringLiteral("Linha %1 do arquivo ECD").arg(linha_)
                                  : QStringLiteral("O arquivo ECD");
        if (!campo.isEmpty() && !r_.reg().isEmpty())
            onde += QStringLiteral(", campo %1 do registro %2").arg(campo, textoCampo(r_.reg()));
        l_.mensagem = onde + QStringLiteral(": ") + motivo + QStringLiteral(". Nada foi importado.");
    }

    // The record must have at least `n` fields; the first missing one is named.
    bool exigir(int n, std::initializer_list<const char *> nomes)
    {
        if (r_.Quantos() >= n)
            return true;
        const int falta = r_.Quantos() + 1;
        const char *nome = falta - 2 < int(nomes.size()) ? nomes.begin()[falta - 2] : "";
        recusar(QString::fromLatin1(nome), QStringLiteral("o registro tem %1 campo(s), menos do que o leiaute pede")
                                               .arg(r_.Quantos()));
        return false;
    }

    bool valor(int n, const char *nome, qint64 &centavos)
    {
        if (LerValorEcd(r_.campo(n), centavos))
            return true;
        recusar(QString::fromLatin1(nome), QStringLiteral("\"%1\" não é um valor").arg(textoCampo(r_.campo(n))));
        return false;
    }

    // A value with its D/C indicator, debit positive.
    bool valorDC(int n, const char *nome, int nInd, const char *nomeInd, qint64 &centavos)
    {
        if (!valor(n, nome, centavos))
            return false;
        const QByteArrayView ind = r_.campo(nInd);
        if (ind == "D" || ind == "d")
            return true;
        if (ind == "C" || ind == "c") {
            centavos = -centavos;
            return true;
        }
        if (ind.isEmpty() && centavos == 0)
            return true;
        recusar(QString::fromLatin1(nomeInd), QStringLiteral("o indicador deve ser D ou C, não \"%1\"")
                                                  .arg(textoCampo(ind)));
        return false;
    }

    bool data(int n, const char *nome, QDate &d)
    {
        d = lerData(r_.campo(n));
        if (d.isValid())
            return true;
        recusar(QString::fromLatin1(nome), QStringLiteral("\"%1\" não é uma data no formato ddmmaaaa")
                                               .arg(textoCampo(r_.campo(n))));
        return false;
    }

    QString texto(QByteArrayView t) const
    {
        return (l_.utf8 ? QString::fromUtf8(t) : DeWin1252(t.data(), t.size())).trimmed();
    }

    bool abertura()
    {
        if (!exigir(6, {"LECD", "DT_INI", "DT_FIN", "NOME", "CNPJ"}) || !data(3, "DT_INI", l_.inicio)
            || !data(4, "DT_FIN", l_.fim))
            return false;
        l_.nome = texto(r_.campo(5));
        l_.cnpj = SoDigitos(QString::fromLatin1(r_.campo(6)));
        const QString daPrestacao = SoDigitos(ctx_.cnpj);
        if (daPrestacao.isEmpty()) {
            recusar(QStringLiteral("CNPJ"), QStringLiteral("a prestação de contas não tem CNPJ; informe-o nos dados "
                                                          "cadastrais e importe de novo"));
            return false;
        }
        if (l_.cnpj != daPrestacao) {
            recusar(QStringLiteral("CNPJ"),
                    QStringLiteral("o CNPJ do arquivo (%1) não é o da prestação de contas (%2); escolha o arquivo "
                                   "da ECD desta organização")
                        .arg(l_.cnpj.size() == 14 ? FormatarCnpj(l_.cnpj) : textoCampo(r_.campo(6)),
                             daPrestacao.size() == 14 ? FormatarCnpj(daPrestacao) : ctx_.cnpj));
            return false;
        }
        const QDate ini(ctx_.anoBase, 1, 1), fim(ctx_.anoBase, 12, 31);
        if (l_.fim < l_.inicio || l_.inicio > fim || l_.fim < ini) {
            recusar(l_.inicio > fim ? QStringLiteral("DT_INI") : QStringLiteral("DT_FIN"),
                    QStringLiteral("o período da escrituração (%1 a %2) não abrange o ano-base %3 da prestação de "
                                   "contas; escolha a ECD desse ano")
                        .arg(l_.inicio.toString(QStringLiteral("dd/MM/yyyy")),
                             l_.fim.toString(QStringLiteral("dd/MM/yyyy")))
                        .arg(ctx_.anoBase));
            return false;
        }
        return true;
    }

    bool versao()
    {
        if (!exigir(3, {"IND_ESC", "COD_VER_LC"}))
            return false;
        l_.versao = QString::fromLatin1(r_.campo(3)).trimmed();
        versaoPrincipal_ = int(std::strtol(l_.versao.toLatin1().constData(), nullptr, 10));
        return true;
    }

    bool conta()
    {
        if (!exigir(8, {"DT_ALT", "COD_NAT", "IND_CTA", "NIVEL", "COD_CTA", "COD_CTA_SUP", "CTA"}))
            return false;
        ContaEcd c;
        c.codigo = QString::fromLatin1(r_.campo(6)).trimmed();
        if (c.codigo.isEmpty()) {
            recusar(QStringLiteral("COD_CTA"), QStringLiteral("a conta não tem código"));
            return false;
        }
        bool ok = false;
        c.natureza = QByteArray(r_.campo(3).data(), r_.campo(3).size()).toInt(&ok);
        if (!ok || !((c.natureza >= 1 && c.natureza <= 5) || c.natureza == 9)) {
            recusar(QStringLiteral("COD_NAT"), QStringLiteral("\"%1\" não é uma natureza de conta (01 a 05 ou 09)")
                                                   .arg(textoCampo(r_.campo(3))));
            return false;
        }
        const QByteArrayView ind = r_.campo(4);
        if (ind != "A" && ind != "S") {
            recusar(QStringLiteral("IND_CTA"), QStringLiteral("o indicador deve ser S (sintética) ou A (analítica), "
                                                             "não \"%1\"").arg(textoCampo(ind)));
            return false;
        }
        c.analitica = ind == "A";
        c.superior = QString::fromLatin1(r_.campo(7)).trimmed();
        c.nome = texto(r_.campo(8));
        c.linha = linha_;
        const QByteArrayView chave = r_.campo(6).trimmed();
        if (indice_.emplace(std::string_view(chave.data(), size_t(chave.size())), int(l_.contas.size())).second) {
            l_.contas.append(std::move(c));
            porConta_.emplace_back();
        }
        return true;
    }

    bool periodo()
    {
        QDate ini, fim;
        if (!exigir(3, {"DT_INI", "DT_FIN"}) || !data(2, "DT_INI", ini) || !data(3, "DT_FIN", fim))
            return false;
        periodoDoAno_ = fim.year() == ctx_.anoBase && ini.year() == ctx_.anoBase;
        vistoPeriodo_ = true;
        return true;
    }

    // The account's position in the chart, or -1 with the refusal.
    int contaConhecida(int n)
    {
        const QByteArrayView cod = r_.campo(n).trimmed();
        if (const auto it = indice_.find(std::string_view(cod.data(), size_t(cod.size()))); it != indice_.end())
            return it->second;
        recusar(QStringLiteral("COD_CTA"), QStringLiteral("a conta \"%1\" não está no plano de contas do arquivo "
                                                         "(registro I050)").arg(textoCampo(r_.campo(n))));
        return -1;
    }

    bool saldo()
    {
        if (!exigir(9, {"COD_CTA", "COD_CCUS", "VL_SLD_INI", "IND_DC_INI", "VL_DEB", "VL_CRED", "VL_SLD_FIN",
                        "IND_DC_FIN"}))
            return false;
        if (!vistoPeriodo_) {
            recusar(QStringLiteral("REG"), QStringLiteral("saldo (I155) antes de qualquer período (I150)"));
            return false;
        }
        qint64 ini = 0, deb = 0, cred = 0, fin = 0;
        const int conta = contaConhecida(2);
        if (conta < 0 || !valorDC(4, "VL_SLD_INI", 5, "IND_DC_INI", ini) || !valor(6, "VL_DEB", deb)
            || !valor(7, "VL_CRED", cred) || !valorDC(8, "VL_SLD_FIN", 9, "IND_DC_FIN", fin))
            return false;
        if (!periodoDoAno_)
            return true;
        // Per cost centre (nearly always none, or a few).
        std::vector<Movimento> &centros = porConta_[size_t(conta)].centros;
        const QByteArrayView ccus = r_.campo(3).trimmed();
        auto it = std::find_if(centros.begin(), centros.end(), [&](const Movimento &x) { return x.ccus == ccus; });
        if (it == centros.end()) {
            centros.push_back(Movimento{});
            it = centros.end() - 1;
            it->ccus = ccus;
        }
        Movimento &m = *it;
        if (!m.visto)
            m.inicial = ini;
        m.visto = true;
        m.final = fin;
        m.debitos += deb;
        m.creditos += cred;
        return true;
    }

    bool cabecalhoLancamento()
    {
        if (!exigir(4, {"NUM_LCTO", "DT_LCTO", "VL_LCTO", "IND_LCTO"}))
            return false;
        QDate d;
        if (!data(3, "DT_LCTO", d))
            return false;
        encerramento_ = r_.campo(5) == "E" && d.year() == ctx_.anoBase;
        return true;
    }

    // An item of a closing entry: its amount is taken off the year's
    // movement of the account.
    bool lancamento(QByteArrayView linha)
    {
        if (!r_.Separar(linha)) {
            recusar(QString(), QStringLiteral("a linha não é um registro (deve começar e terminar com \"|\")"));
            return false;
        }
        qint64 v = 0;
        if (!exigir(5, {"COD_CTA", "COD_CCUS", "VL_DC", "IND_DC"}))
            return false;
        const int conta = contaConhecida(2);
        if (conta < 0 || !valorDC(4, "VL_DC", 5, "IND_DC", v))
            return false;
        porConta_[size_t(conta)].encerramento += v;
        return true;
    }

    bool apuracao()
    {
        QDate d;
        if (!exigir(2, {"DT_RES"}) || !data(2, "DT_RES", d))
            return false;
        apuracaoDoAno_ = d.year() == ctx_.anoBase;
        if (apuracaoDoAno_)
            l_.comI355 = true;
        return true;
    }

    bool saldoResultado()
    {
        qint64 v = 0;
        if (!exigir(5, {"COD_CTA", "COD_CCUS", "VL_CTA", "IND_DC"}))
            return false;
        const int conta = contaConhecida(2);
        if (conta < 0 || !valorDC(4, "VL_CTA", 5, "IND_DC", v))
            return false;
        if (apuracaoDoAno_)
            porConta_[size_t(conta)].antesEncerramento += v;
        return true;
    }

    bool demonstracoes()
    {
        QDate ini, fim;
        if (!exigir(3, {"DT_INI", "DT_FIN"}) || !data(2, "DT_INI", ini) || !data(3, "DT_FIN", fim))
            return false;
        blocoAtual_ = -1;
        // Consolidated statements (ID_DEM 2) are not the organisation's own.
        if (fim.year() == ctx_.anoBase && r_.campo(4) != "2") {
            blocos_.append(BlocoJ{fim});
            blocoAtual_ = int(blocos_.size()) - 1;
        }
        return true;
    }

    int nivel(int n)
    {
        const QByteArrayView t = r_.campo(n);
        return int(std::strtol(QByteArray(t.data(), t.size()).constData(), nullptr, 10));
    }

    bool balanco()
    {
        const bool novo = versaoPrincipal_ >= 7 || (versaoPrincipal_ == 0 && r_.Quantos() >= 11);
        if (novo ? !exigir(11, {"COD_AGL", "IND_COD_AGL", "NIVEL_AGL", "COD_AGL_SUP", "IND_GRP_BAL",
                                "DESCR_COD_AGL", "VL_CTA_INI", "IND_DC_CTA_INI", "VL_CTA_FIN", "IND_DC_CTA_FIN"})
                 : !exigir(7, {"COD_AGL", "NIVEL_AGL", "IND_GRP_BAL", "DESCR_COD_AGL", "VL_CTA", "IND_DC_BAL"}))
            return false;
        qint64 v = 0;
        if (novo ? !valorDC(10, "VL_CTA_FIN", 11, "IND_DC_CTA_FIN", v) : !valorDC(6, "VL_CTA", 7, "IND_DC_BAL", v))
            return false;
        if (blocoAtual_ < 0 || r_.campo(novo ? 6 : 4) != "A")
            return true;
        BlocoJ &b = blocos_[blocoAtual_];
        const int n = nivel(novo ? 4 : 3);
        if (n < b.nivelAtivo) {
            b.nivelAtivo = n;
            b.totalAtivo = v;
        }
        return true;
    }

    // The last line of the income statement is the result of the period.
    bool resultadoJ()
    {
        const int versao = versaoPrincipal_ > 0 ? versaoPrincipal_ : r_.Quantos() >= 12 ? 8 : r_.Quantos() == 10 ? 7 : 1;
        qint64 v = 0;
        qint64 ordem = -1;
        if (versao >= 8) {
            if (!exigir(11, {"NU_ORDEM", "COD_AGL", "IND_COD_AGL", "NIVEL_AGL", "COD_AGL_SUP", "DESCR_COD_AGL",
                             "VL_CTA_INI_", "IND_DC_CTA_INI", "VL_CTA_FIN", "IND_DC_CTA_FIN"})
                || !valorDC(10, "VL_CTA_FIN", 11, "IND_DC_CTA_FIN", v))
                return false;
            bool ok = false;
            ordem = QByteArray(r_.campo(2).data(), r_.campo(2).size()).toLongLong(&ok);
            if (!ok)
                ordem = -1;
        } else if (versao == 7) {
            if (!exigir(8, {"COD_AGL", "IND_COD_AGL", "NIVEL_AGL", "COD_AGL_SUP", "DESCR_COD_AGL", "VL_CTA",
                            "IND_DC_CTA"})
                || !valorDC(7, "VL_CTA", 8, "IND_DC_CTA", v))
                return false;
        } else {
            if (!exigir(6, {"COD_AGL", "NIVEL_AGL", "DESCR_COD_AGL", "VL_CTA", "IND_VL"}) || !valor(5, "VL_CTA", v))
                return false;
            // Debit positive as in the later layouts: expenses and negative
            // subtotals (D, N) are debits, revenues and positive ones (R, P) credits.
            const QByteArrayView ind = r_.campo(6);
            if (ind == "R" || ind == "P")
                v = -v;
            else if (ind != "D" && ind != "N") {
                recusar(QStringLiteral("IND_VL"), QStringLiteral("o indicador deve ser D, R, P ou N, não \"%1\"")
                                                      .arg(textoCampo(ind)));
                return false;
            }
        }
        if (blocoAtual_ < 0)
            return true;
        BlocoJ &b = blocos_[blocoAtual_];
        ++contagemJ150_;
        const qint64 chave = ordem >= 0 ? ordem : contagemJ150_;
        if (chave >= b.ordemResultado) {
            b.ordemResultado = chave;
            b.resultado = -v;   // profit positive
        }
        return true;
    }

    void fechar()
    {
        // Balances per account from its cost centres.
        for (qsizetype n = 0; n < l_.contas.size(); ++n) {
            ContaEcd &c = l_.contas[n];
            const PorConta &p = porConta_[size_t(n)];
            Movimento m;
            for (const Movimento &x : p.centros) {
                m.inicial += x.inicial;
                m.final += x.final;
                m.debitos += x.debitos;
                m.creditos += x.creditos;
            }
            if (c.balanco()) {
                c.saldo = m.final;
                c.saldoInicial = m.inicial;
            } else if (c.resultado()) {
                c.saldo = l_.comI355 ? p.antesEncerramento : m.debitos - m.creditos - p.encerramento;
            }
        }
        // The statements of the latest date of the base year.
        const BlocoJ *escolhido = nullptr;
        for (const BlocoJ &b : blocos_)
            if (!escolhido || b.fim > escolhido->fim)
                escolhido = &b;
        if (escolhido) {
            l_.totalAtivo = escolhido->totalAtivo;
            l_.resultado = escolhido->resultado;
        }
    }

    QByteArrayView dados_;
    ContextoEcd ctx_;
    QByteArrayView texto_;
    LeituraEcd l_;
    Registro r_;
    int linha_ = 0;
    int versaoPrincipal_ = 0;
    bool vistoPeriodo_ = false;
    bool periodoDoAno_ = false;
    bool encerramento_ = false;
    bool apuracaoDoAno_ = false;
    int blocoAtual_ = -1;
    qint64 contagemJ150_ = 0;
    // Codes are views into the file's bytes, which outlive the reading.
    std::unordered_map<std::string_view, int> indice_;
    std::vector<PorConta> porConta_;   // by position in the chart
    QList<BlocoJ> blocos_;
};

} // namespace

const ContaEcd *LeituraEcd::conta(const QString &codigo) const
{
    for (const ContaEcd &c : contas)
        if (c.codigo == codigo)
            return &c;
    return nullptr;
}

bool LerValorEcd(QByteArrayView t, qint64 &centavos)
{
    t = t.trimmed();
    bool negativo = false;
    if (!t.isEmpty() && (t.front() == '-' || t.front() == '+')) {
        negativo = t.front() == '-';
        t = t.sliced(1);
    }
    if (t.isEmpty())
        return false;
    qint64 inteiro = 0;
    int digitos = 0;
    qsizetype i = 0;
    for (; i < t.size() && t[i] != ','; ++i) {
        if (t[i] < '0' || t[i] > '9' || ++digitos > 15)
            return false;
        inteiro = inteiro * 10 + (t[i] - '0');
    }
    qint64 fracao = 0;
    if (i < t.size()) {
        const QByteArrayView dec = t.sliced(i + 1);
        if (dec.isEmpty() || dec.size() > 6)
            return false;
        int casas = 0;
        qint64 resto = 0, escala = 1;
        for (char c : dec) {
            if (c < '0' || c > '9')
                return false;
            if (casas < 2) {
                fracao = fracao * 10 + (c - '0');
                ++casas;
            } else {
                resto = resto * 10 + (c - '0');
                escala *= 10;
            }
        }
        if (casas == 1)
            fracao *= 10;
        // Beyond the cent, half to even.
        if (escala > 1 && (2 * resto > escala || (2 * resto == escala && (fracao % 2) == 1)))
            ++fracao;
    } else if (digitos == 0) {
        return false;
    }
    centavos = inteiro * 100 + fracao;
    if (negativo)
        centavos = -centavos;
    return true;
}

QString TextoCentavos(qint64 centavos)
{
    return FormatarMoeda(double(centavos) / 100.0);
}

QString NomeNaturezaEcd(int natureza)
{
    switch (natureza) {
    case 1: return QStringLiteral("Ativo");
    case 2: return QStringLiteral("Passivo");
    case 3: return QStringLiteral("Patrimônio líquido");
    case 4: return QStringLiteral("Resultado");
    case 5: return QStringLiteral("Compensação");
    default: return QStringLiteral("Outras");
    }
}

LeituraEcd LerEcd(QByteArrayView conteudo, const ContextoEcd &contexto)
{
    return Leitor(conteudo, contexto).Ler();
}

LeituraEcd LerArquivoEcd(const QString &arquivo, const ContextoEcd &contexto)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        LeituraEcd l;
        l.mensagem = QStringLiteral("Não foi possível abrir o arquivo %1. Verifique o nome e se ele pode ser lido.")
                         .arg(arquivo);
        return l;
    }
    // Mapped rather than read: a large journal is never copied into memory.
    if (f.size() > 0)
        if (const uchar *m = f.map(0, f.size()))
            return LerEcd(QByteArrayView(reinterpret_cast<const char *>(m), f.size()), contexto);
    return LerEcd(f.readAll(), contexto);
}
