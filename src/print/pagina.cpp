// The page writer: band measurement, pagination and painting, PDF output.

#include "print/pagina.h"
#include "text/mensagens.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr double kTolerancia = 0.5;    // device units

double EscalaX(const QPaintDevice *d) { return d->logicalDpiX() / 25.4; }
double EscalaY(const QPaintDevice *d) { return d->logicalDpiY() / 25.4; }

QString TextoParaLayout(QString texto)
{
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    texto.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return texto;
}

// A plain text laid out at a width: its lines and height.
struct TextoDisposto {
    std::unique_ptr<QTextLayout> layout;
    double altura = 0;
    double larguraNatural = 0;
};

TextoDisposto DisporTexto(const QString &texto, const QFont &fonte, QPaintDevice *dispositivo,
                          double largura, Qt::Alignment alinhamento, bool quebrar)
{
    TextoDisposto r;
    r.layout = std::make_unique<QTextLayout>(TextoParaLayout(texto), fonte, dispositivo);
    QTextOption opcao(alinhamento & Qt::AlignHorizontal_Mask);
    opcao.setWrapMode(quebrar ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    r.layout->setTextOption(opcao);
    r.layout->setCacheEnabled(true);
    r.layout->beginLayout();
    double y = 0;
    for (;;) {
        QTextLine linha = r.layout->createLine();
        if (!linha.isValid())
            break;
        linha.setLineWidth(largura);
        linha.setPosition(QPointF(0, y));
        y += linha.height();
        r.larguraNatural = std::max(r.larguraNatural, linha.naturalTextWidth());
    }
    r.layout->endLayout();
    r.altura = y;
    return r;
}

void PrepararDocumento(QTextDocument *doc, QPaintDevice *dispositivo, double largura)
{
    if (doc->documentLayout()->paintDevice() != dispositivo)
        doc->documentLayout()->setPaintDevice(dispositivo);
    if (doc->documentMargin() != 0)
        doc->setDocumentMargin(0);
    if (std::abs(doc->textWidth() - largura) > 0.01)
        doc->setTextWidth(largura);
}

bool EmTabela(const QTextBlock &bloco)
{
    QTextFrame *f = QTextCursor(bloco).currentFrame();
    return f && f->parentFrame() != nullptr;   // inside a table or a nested frame
}

QTextFrame *FrameDeTopo(const QTextBlock &bloco)
{
    QTextFrame *f = QTextCursor(bloco).currentFrame();
    while (f && f->parentFrame() && f->parentFrame()->parentFrame())
        f = f->parentFrame();
    return f;
}

} // namespace

struct TBanda::Cache {
    QPaintDevice *dispositivo = nullptr;
    double sx = 0, sy = 0;
    std::vector<std::shared_ptr<TextoDisposto>> textos;    // by element
};

// --- fonts -------------------------------------------------------------------

void RegistrarFontesImpressao()
{
    static std::once_flag feito;
    std::call_once(feito, [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    });
}

QFont FonteImpressao(const QString &familia, double pontos, bool negrito, bool italico)
{
    RegistrarFontesImpressao();
    QFont f(familia);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    f.setItalic(italico);
    // Printed layouts must not depend on the screen's hinting.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// --- bands -------------------------------------------------------------------

TBanda &TBanda::Texto(const QRectF &mm, const QString &texto, const QFont &fonte,
                      Qt::Alignment alinhamento, const QColor &cor, bool quebrar)
{
    Elemento e;
    e.tipo = Tipo::Texto;
    e.mm = mm;
    e.texto = texto;
    e.fonte = fonte;
    e.alinhamento = alinhamento;
    e.cor = cor;
    e.quebrar = quebrar;
    elementos_.push_back(std::move(e));
    return *this;
}

TBanda &TBanda::TextoRico(const QRectF &mm, std::shared_ptr<QTextDocument> documento)
{
    Elemento e;
    e.tipo = Tipo::Rico;
    e.mm = mm;
    e.documento = std::move(documento);
    elementos_.push_back(std::move(e));
    return *this;
}

TBanda &TBanda::Linha(const QPointF &de, const QPointF &ate, double espessuraMm, const QColor &cor)
{
    Elemento e;
    e.tipo = Tipo::Linha;
    e.mm = QRectF(de, ate);
    e.espessura = espessuraMm;
    e.cor = cor;
    elementos_.push_back(std::move(e));
    return *this;
}

TBanda &TBanda::Caixa(const QRectF &mm, double espessuraMm, const QColor &borda, const QColor &fundo)
{
    Elemento e;
    e.tipo = Tipo::Caixa;
    e.mm = mm;
    e.espessura = espessuraMm;
    e.cor = borda;
    e.fundo = fundo;
    elementos_.push_back(std::move(e));
    return *this;
}

TBanda &TBanda::Imagem(const QRectF &mm, const QImage &imagem)
{
    Elemento e;
    e.tipo = Tipo::Imagem;
    e.mm = mm;
    e.imagem = imagem;
    elementos_.push_back(std::move(e));
    return *this;
}

TBanda::Medida TBanda::Medir(QPaintDevice *d) const
{
    const double sx = EscalaX(d), sy = EscalaY(d);
    Medida m;
    m.altura = altura_ * sy;

    struct Extensao {
        double topo, base;
        std::vector<double> quebras;
    };
    std::vector<Extensao> extensoes;
    std::vector<double> candidatas;
    auto cache = std::make_shared<Cache>();
    cache->dispositivo = d;
    cache->sx = sx;
    cache->sy = sy;
    cache->textos.resize(elementos_.size());

    for (const Elemento &e : elementos_) {
        const QRectF r = e.mm.normalized();
        Extensao x{r.top() * sy, r.bottom() * sy, {}};
        switch (e.tipo) {
        case Tipo::Texto: {
            auto disposto = std::make_shared<TextoDisposto>(
                DisporTexto(e.texto, e.fonte, d, r.width() * sx, e.alinhamento, e.quebrar));
            cache->textos[size_t(&e - elementos_.data())] = disposto;
            const TextoDisposto &t = *disposto;
            if (e.quebrar || r.height() <= 0)
                x.base = std::max(x.base, x.topo + t.altura);
            if (e.quebrar) {
                for (int i = 0; i < t.layout->lineCount(); ++i) {
                    const QTextLine l = t.layout->lineAt(i);
                    x.quebras.push_back(x.topo + l.y() + l.height());
                }
            }
            break;
        }
        case Tipo::Rico: {
            QTextDocument *doc = e.documento.get();
            if (!doc)
                break;
            PrepararDocumento(doc, d, r.width() * sx);
            x.base = std::max(x.base, x.topo + doc->size().height());
            QAbstractTextDocumentLayout *lay = doc->documentLayout();
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
                const QTextLayout *tl = b.layout();
                if (!tl)
                    continue;
                const QTextBlockFormat bf = b.blockFormat();
                if (EmTabela(b)) {
                    // Tables break only below themselves.
                    if (QTextFrame *f = FrameDeTopo(b))
                        x.quebras.push_back(x.topo + lay->frameBoundingRect(f).bottom());
                    continue;
                }
                const QRectF br = lay->blockBoundingRect(b);
                if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                    m.quebrasForcadas.push_back(x.topo + br.top());
                if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
                    m.quebrasForcadas.push_back(x.topo + br.bottom());
                for (int i = 0; i < tl->lineCount(); ++i) {
                    const QTextLine l = tl->lineAt(i);
                    x.quebras.push_back(x.topo + tl->position().y() + l.y() + l.height());
                }
                x.quebras.push_back(x.topo + br.bottom());
            }
            break;
        }
        case Tipo::Linha:
            x.topo = std::min(e.mm.top(), e.mm.bottom()) * sy - e.espessura * sy / 2;
            x.base = std::max(e.mm.top(), e.mm.bottom()) * sy + e.espessura * sy / 2;
            break;
        case Tipo::Caixa:
        case Tipo::Imagem:
            break;
        }
        m.altura = std::max(m.altura, x.base);
        candidatas.insert(candidatas.end(), x.quebras.begin(), x.quebras.end());
        std::sort(x.quebras.begin(), x.quebras.end());
        extensoes.push_back(std::move(x));
    }

    // A split position is allowed when no element crosses it, except at one
    // of its own line boundaries.
    std::sort(candidatas.begin(), candidatas.end());
    candidatas.erase(std::unique(candidatas.begin(), candidatas.end(),
                                 [](double a, double b) { return std::abs(a - b) < kTolerancia; }),
                     candidatas.end());
    for (double y : candidatas) {
        if (y <= kTolerancia || y >= m.altura - kTolerancia)
            continue;
        bool ok = true;
        for (const Extensao &x : extensoes) {
            if (x.topo < y - kTolerancia && x.base > y + kTolerancia) {
                const auto it = std::lower_bound(x.quebras.begin(), x.quebras.end(), y - kTolerancia);
                if (it == x.quebras.end() || std::abs(*it - y) > kTolerancia) {
                    ok = false;
                    break;
                }
            }
        }
        if (ok)
            m.quebras.push_back(y);
    }
    std::sort(m.quebrasForcadas.begin(), m.quebrasForcadas.end());
    cache_ = std::move(cache);
    return m;
}

void TBanda::Pintar(QPainter &p, QPaintDevice *d, double esquerda, double topo, double de, double ate,
                    bool parcial) const
{
    const double sx = EscalaX(d), sy = EscalaY(d);
    p.save();
    if (!parcial)
        de = 0;
    else
        p.setClipRect(QRectF(0, topo, d->width(), ate - de), Qt::IntersectClip);
    p.translate(esquerda, topo - de);

    // What lies outside the slice is not drawn at all: clipped text would
    // still be in the file, and found by a search or a copy.
    const double limiteDe = de + kTolerancia, limiteAte = ate - kTolerancia;
    for (const Elemento &e : elementos_) {
        const QRectF r(e.mm.left() * sx, e.mm.top() * sy, e.mm.width() * sx, e.mm.height() * sy);
        if (parcial && e.tipo != Tipo::Texto && e.tipo != Tipo::Rico) {
            const QRectF rn = r.normalized();
            if (rn.bottom() < limiteDe || rn.top() > limiteAte)
                continue;
        }
        switch (e.tipo) {
        case Tipo::Texto: {
            const QRectF rn = r.normalized();
            const size_t i = size_t(&e - elementos_.data());
            std::shared_ptr<TextoDisposto> disposto;
            if (cache_ && cache_->dispositivo == d && cache_->sx == sx && cache_->sy == sy && cache_->textos[i])
                disposto = cache_->textos[i];
            else
                disposto = std::make_shared<TextoDisposto>(
                    DisporTexto(e.texto, e.fonte, d, rn.width(), e.alinhamento, e.quebrar));
            const TextoDisposto &t = *disposto;
            double y = rn.top();
            if (rn.height() > t.altura) {
                if (e.alinhamento & Qt::AlignBottom)
                    y += rn.height() - t.altura;
                else if (e.alinhamento & Qt::AlignVCenter)
                    y += (rn.height() - t.altura) / 2;
            }
            p.save();
            p.setPen(e.cor);
            if (!e.quebrar && t.larguraNatural > rn.width() + kTolerancia)
                p.setClipRect(QRectF(rn.left(), rn.top() - sy, rn.width(), std::max(rn.height(), t.altura) + 2 * sy),
                              Qt::IntersectClip);
            if (parcial) {
                const double alto = 1e7;
                t.layout->draw(&p, QPointF(rn.left(), y), {},
                               QRectF(-alto, limiteDe - y, 2 * alto, std::max(0.0, limiteAte - limiteDe)));
            } else {
                t.layout->draw(&p, QPointF(rn.left(), y));
            }
            p.restore();
            break;
        }
        case Tipo::Rico: {
            QTextDocument *doc = e.documento.get();
            if (!doc)
                break;
            PrepararDocumento(doc, d, r.width());
            p.save();
            p.translate(r.left(), r.top());
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.palette.setColor(QPalette::Text, Qt::black);
            // Only what is on this slice is drawn.
            if (parcial) {
                ctx.clip = QRectF(-sx, limiteDe - r.top(), r.width() + 2 * sx, std::max(0.0, limiteAte - limiteDe));
                p.setClipRect(QRectF(-sx, de - r.top(), r.width() + 2 * sx, ate - de), Qt::IntersectClip);
            }
            doc->documentLayout()->draw(&p, ctx);
            p.restore();
            break;
        }
        case Tipo::Linha: {
            QPen caneta(e.cor, std::max(e.espessura * sx, 1.0));
            caneta.setCapStyle(Qt::FlatCap);
            p.setPen(caneta);
            p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom()));
            break;
        }
        case Tipo::Caixa: {
            p.setPen(e.espessura > 0 ? QPen(e.cor, std::max(e.espessura * sx, 1.0)) : QPen(Qt::NoPen));
            p.setBrush(e.fundo.alpha() ? QBrush(e.fundo) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            break;
        }
        case Tipo::Imagem: {
            if (e.imagem.isNull())
                break;
            QSizeF s = QSizeF(e.imagem.size()).scaled(r.size(), Qt::KeepAspectRatio);
            const QRectF alvo(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2,
                              s.width(), s.height());
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(alvo, e.imagem);
            break;
        }
        }
    }
    p.restore();
}

// --- reports -----------------------------------------------------------------

TRelatorio::TRelatorio() = default;

void TRelatorio::DefinirPagina(const QPageSize &tamanho, bool paisagem)
{
    tamanho_ = tamanho;
    paisagem_ = paisagem;
}

void TRelatorio::DefinirMargens(const QMarginsF &mm)
{
    margens_ = mm;
}

double TRelatorio::LarguraUtilMm() const
{
    const QSizeF s = tamanho_.size(QPageSize::Millimeter);
    return (paisagem_ ? s.height() : s.width()) - margens_.left() - margens_.right();
}

void TRelatorio::DefinirTitulo(TBanda banda)
{
    titulo_ = std::make_unique<TBanda>(std::move(banda));
}

void TRelatorio::DefinirResumo(TBanda banda)
{
    resumo_ = std::make_unique<TBanda>(std::move(banda));
}

void TRelatorio::Adicionar(TBanda banda)
{
    bandas_.push_back(std::move(banda));
    Item i;
    i.tipo = Item::Banda;
    i.banda = int(bandas_.size()) - 1;
    itens_.push_back(i);
}

void TRelatorio::IniciarGrupo(bool manterJunto, const TBanda *cabecalho, bool repetirCabecalho)
{
    Item i;
    i.tipo = Item::InicioGrupo;
    i.manterJunto = manterJunto;
    i.repetir = repetirCabecalho && cabecalho;
    if (cabecalho) {
        bandas_.push_back(*cabecalho);
        i.banda = int(bandas_.size()) - 1;
    }
    gruposAbertos_.push_back(int(itens_.size()));
    itens_.push_back(i);
}

void TRelatorio::TerminarGrupo(const TBanda *rodape)
{
    Q_ASSERT(!gruposAbertos_.empty());
    if (gruposAbertos_.empty())
        return;
    Item i;
    i.tipo = Item::FimGrupo;
    if (rodape) {
        bandas_.push_back(*rodape);
        i.banda = int(bandas_.size()) - 1;
    }
    itens_[size_t(gruposAbertos_.back())].fim = int(itens_.size());
    gruposAbertos_.pop_back();
    itens_.push_back(i);
}

void TRelatorio::QuebrarPagina()
{
    Item i;
    i.tipo = Item::Quebra;
    itens_.push_back(i);
}

const TBanda &TRelatorio::banda(int i) const
{
    if (i == -1)
        return *titulo_;
    if (i == -2)
        return *resumo_;
    return bandas_[size_t(i)];
}

const TBanda::Medida &TRelatorio::medida(int i)
{
    if (i == -1)
        return medidaTitulo_;
    if (i == -2)
        return medidaResumo_;
    if (!medidasFeitas_[size_t(i)]) {
        medidas_[size_t(i)] = bandas_[size_t(i)].Medir(dispositivo_);
        medidasFeitas_[size_t(i)] = true;
    }
    return medidas_[size_t(i)];
}

double TRelatorio::alturaGrupo(int inicio)
{
    const Item &g = itens_[size_t(inicio)];
    const int fim = g.fim < 0 ? int(itens_.size()) - 1 : g.fim;
    double h = 0;
    for (int i = inicio; i <= fim && i < int(itens_.size()); ++i)
        if (itens_[size_t(i)].banda >= 0)
            h += medida(itens_[size_t(i)].banda).altura;
    return h;
}

int TRelatorio::Paginar(QPaintDevice *dispositivo)
{
    RegistrarFontesImpressao();
    dispositivo_ = dispositivo;
    escala_ = EscalaY(dispositivo);
    medidas_.assign(bandas_.size(), {});
    medidasFeitas_.assign(bandas_.size(), false);
    if (titulo_)
        medidaTitulo_ = titulo_->Medir(dispositivo);
    if (resumo_)
        medidaResumo_ = resumo_->Medir(dispositivo);
    // Headers and footers may change height with the page count: lay out
    // again until the count is stable.
    int total = paginarCom(1);
    for (int i = 0; i < 3; ++i) {
        const int n = paginarCom(total);
        if (n == total)
            break;
        total = n;
    }
    return TotalPaginas();
}

int TRelatorio::paginarCom(int totalEstimado)
{
    paginas_.clear();
    const QSizeF papel = tamanho_.size(QPageSize::Millimeter);
    const double alturaPapel = (paisagem_ ? papel.width() : papel.height()) * escala_;

    double y = 0, fundo = 0, topoPagina = 0;
    bool vazia = true;
    std::vector<int> pilha;    // open groups (item indices)

    auto colocarParte = [&](int b, double de, double ate) {
        const bool parcial = de > kTolerancia || ate < medida(b).altura - kTolerancia;
        paginas_.back().bandas.push_back({b, y, de, ate, parcial});
        y += ate - de;
    };
    std::function<void()> novaPagina = [&] {
        paginas_.emplace_back();
        const int n = int(paginas_.size());
        y = margens_.top() * escala_;
        if (cabecalho_)
            y += cabecalho_(n, std::max(n, totalEstimado)).Medir(dispositivo_).altura;
        fundo = alturaPapel - margens_.bottom() * escala_;
        if (rodape_)
            fundo -= rodape_(n, std::max(n, totalEstimado)).Medir(dispositivo_).altura;
        topoPagina = y;
        for (int g : pilha) {
            const Item &it = itens_[size_t(g)];
            if (it.repetir && it.banda >= 0 && y + medida(it.banda).altura <= fundo)
                colocarParte(it.banda, 0, medida(it.banda).altura);
        }
        vazia = true;
    };

    auto colocar = [&](int b) {
        const TBanda::Medida &m = medida(b);
        const bool divisivel = banda(b).EhDivisivel();
        double de = 0;
        while (true) {
            const double restante = fundo - y;
            const double falta = m.altura - de;
            // A forced break inside what is left of the band.
            auto forcada = std::find_if(m.quebrasForcadas.begin(), m.quebrasForcadas.end(),
                                        [&](double f) { return f > de + kTolerancia && f < m.altura - kTolerancia; });
            if (forcada != m.quebrasForcadas.end() && *forcada - de <= restante + kTolerancia) {
                colocarParte(b, de, *forcada);
                de = *forcada;
                novaPagina();
                continue;
            }
            if (falta <= restante + kTolerancia) {
                colocarParte(b, de, m.altura);
                vazia = false;
                return;
            }
            if (divisivel || vazia) {
                // Last allowed split that fits in what is left.
                double q = -1;
                for (double c : m.quebras)
                    if (c > de + kTolerancia && c - de <= restante + kTolerancia)
                        q = c;
                if (q < 0 && vazia && restante > kTolerancia)
                    q = de + restante;     // taller than a page and no split: cut it
                if (q > 0) {
                    colocarParte(b, de, q);
                    de = q;
                    novaPagina();
                    continue;
                }
                if (vazia) {               // no room at all on an empty page
                    colocarParte(b, de, m.altura);
                    vazia = false;
                    return;
                }
            }
            novaPagina();
        }
    };

    novaPagina();
    if (titulo_)
        colocar(-1);
    for (int i = 0; i < int(itens_.size()); ++i) {
        const Item &it = itens_[size_t(i)];
        switch (it.tipo) {
        case Item::Banda:
            colocar(it.banda);
            break;
        case Item::InicioGrupo:
            if (it.manterJunto && !vazia) {
                const double h = alturaGrupo(i);
                if (y + h > fundo + kTolerancia && h <= fundo - topoPagina + kTolerancia)
                    novaPagina();
            }
            if (it.banda >= 0)
                colocar(it.banda);
            pilha.push_back(i);
            break;
        case Item::FimGrupo:
            if (!pilha.empty())
                pilha.pop_back();
            if (it.banda >= 0)
                colocar(it.banda);
            break;
        case Item::Quebra:
            if (!vazia)
                novaPagina();
            break;
        }
    }
    if (resumo_)
        colocar(-2);
    return int(paginas_.size());
}

void TRelatorio::PintarPagina(QPainter &p, int pagina) const
{
    if (!dispositivo_ || pagina < 1 || pagina > TotalPaginas())
        return;
    const int total = TotalPaginas();
    const double sx = EscalaX(dispositivo_);
    const double esquerda = margens_.left() * sx;
    const QSizeF papel = tamanho_.size(QPageSize::Millimeter);
    const double alturaPapel = (paisagem_ ? papel.width() : papel.height()) * escala_;

    if (cabecalho_) {
        const TBanda c = cabecalho_(pagina, total);
        c.Pintar(p, dispositivo_, esquerda, margens_.top() * escala_);
    }
    for (const Colocacao &c : paginas_[size_t(pagina - 1)].bandas)
        banda(c.banda).Pintar(p, dispositivo_, esquerda, c.y, c.de, c.ate, c.parcial);
    if (rodape_) {
        const TBanda r = rodape_(pagina, total);
        const double h = r.Medir(dispositivo_).altura;
        r.Pintar(p, dispositivo_, esquerda, alturaPapel - margens_.bottom() * escala_ - h);
    }
}

// --- output ------------------------------------------------------------------

bool ImprimirRelatorios(const QList<TRelatorio *> &relatorios, QPagedPaintDevice *dispositivo, QString *erro)
{
    QPainter p;
    bool primeira = true;
    for (TRelatorio *r : relatorios) {
        QPageLayout layout(r->TamanhoPagina(), r->Paisagem() ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        layout.setMode(QPageLayout::FullPageMode);
        dispositivo->setPageLayout(layout);
        const int n = r->Paginar(dispositivo);
        for (int i = 1; i <= n; ++i) {
            if (primeira) {
                if (!p.begin(dispositivo)) {
                    if (erro)
                        *erro = QStringLiteral("Não foi possível iniciar a impressão.");
                    return false;
                }
                primeira = false;
            } else if (!dispositivo->newPage()) {
                if (erro)
                    *erro = QStringLiteral("Não foi possível iniciar uma nova página na impressão.");
                return false;
            }
            r->PintarPagina(p, i);
        }
    }
    if (p.isActive() && !p.end()) {
        if (erro)
            *erro = QStringLiteral("A impressão não pôde ser concluída.");
        return false;
    }
    return true;
}

namespace {

QByteArray XmlEscapado(const QString &s)
{
    return s.toHtmlEscaped().toUtf8();
}

QByteArray XmpDe(const PropriedadesDocumento &p)
{
    QByteArray x;
    x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
         " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n";
    x += "   <dc:format>application/pdf</dc:format>\n";
    if (!p.titulo.isEmpty())
        x += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscapado(p.titulo)
             + "</rdf:li></rdf:Alt></dc:title>\n";
    if (!p.autor.isEmpty())
        x += "   <dc:creator><rdf:Seq><rdf:li>" + XmlEscapado(p.autor) + "</rdf:li></rdf:Seq></dc:creator>\n";
    if (!p.assunto.isEmpty())
        x += "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscapado(p.assunto)
             + "</rdf:li></rdf:Alt></dc:description>\n";
    if (!p.criador.isEmpty())
        x += "   <xmp:CreatorTool>" + XmlEscapado(p.criador) + "</xmp:CreatorTool>\n";
    x += "   <pdf:Producer>Qt " QT_VERSION_STR "</pdf:Producer>\n"
         "  </rdf:Description>\n"
         " </rdf:RDF>\n"
         "</x:xmpmeta>\n"
         "<?xpacket end=\"w\"?>";
    return x;
}

// PDF text string: UTF-16BE with its byte order mark, in hexadecimal.
QByteArray TextoPdf(const QString &s)
{
    QByteArray b("<FEFF");
    for (QChar c : s)
        b += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return b + '>';
}

QByteArray DataPdf(const QDateTime &agora)
{
    const int desvio = agora.offsetFromUtc() / 60;
    QByteArray b = "(D:" + agora.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (desvio == 0)
        return b + "Z)";
    b += desvio > 0 ? '+' : '-';
    b += QByteArray::number(std::abs(desvio) / 60).rightJustified(2, '0') + '\''
         + QByteArray::number(std::abs(desvio) % 60).rightJustified(2, '0') + "')";
    return b;
}

} // namespace

bool GravarInformacoesPdf(QByteArray &pdf, const PropriedadesDocumento &p)
{
    // The last cross-reference section and its trailer.
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0)
        return false;
    static const QRegularExpression reNumero(QStringLiteral("^\\s*(\\d+)"));
    const QString depois = QString::fromLatin1(pdf.mid(sx + 9, 32));
    const auto mNum = reNumero.match(depois);
    if (!mNum.hasMatch())
        return false;
    const qint64 xrefAnterior = mNum.captured(1).toLongLong();
    if (xrefAnterior <= 0 || xrefAnterior >= sx || !pdf.mid(xrefAnterior, 4).startsWith("xref"))
        return false;   // cross-reference streams are not handled
    const qsizetype tr = pdf.lastIndexOf("trailer", sx);
    if (tr < xrefAnterior)
        return false;
    const QString trailer = QString::fromLatin1(pdf.mid(tr, sx - tr));
    static const QRegularExpression reSize(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression reRoot(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    static const QRegularExpression reId(QStringLiteral("/ID\\s*\\[[^\\]]*\\]"));
    const auto mSize = reSize.match(trailer);
    const auto mRoot = reRoot.match(trailer);
    if (!mSize.hasMatch() || !mRoot.hasMatch())
        return false;
    const qint64 novo = mSize.captured(1).toLongLong();
    if (novo <= 0)
        return false;

    QByteArray atualizacao;
    if (!pdf.endsWith('\n'))
        atualizacao += '\n';
    const qint64 posObjeto = pdf.size() + atualizacao.size();
    atualizacao += QByteArray::number(novo) + " 0 obj\n<<\n";
    if (!p.titulo.isEmpty())
        atualizacao += "/Title " + TextoPdf(p.titulo) + '\n';
    if (!p.autor.isEmpty())
        atualizacao += "/Author " + TextoPdf(p.autor) + '\n';
    if (!p.assunto.isEmpty())
        atualizacao += "/Subject " + TextoPdf(p.assunto) + '\n';
    if (!p.criador.isEmpty())
        atualizacao += "/Creator " + TextoPdf(p.criador) + '\n';
    atualizacao += "/Producer " + TextoPdf(QStringLiteral("Qt " QT_VERSION_STR)) + '\n';
    const QByteArray data = DataPdf(QDateTime::currentDateTime());
    atualizacao += "/CreationDate " + data + "\n/ModDate " + data + "\n>>\nendobj\n";
    const qint64 posXref = pdf.size() + atualizacao.size();
    atualizacao += "xref\n" + QByteArray::number(novo) + " 1\n"
                   + QByteArray::number(posObjeto).rightJustified(10, '0') + " 00000 n \n";
    atualizacao += "trailer\n<<\n/Size " + QByteArray::number(novo + 1) + "\n/Root "
                   + mRoot.captured(1).toLatin1() + "\n/Info " + QByteArray::number(novo) + " 0 R\n/Prev "
                   + QByteArray::number(xrefAnterior) + '\n';
    const auto mId = reId.match(trailer);
    if (mId.hasMatch())
        atualizacao += mId.captured(0).toLatin1() + '\n';
    atualizacao += ">>\nstartxref\n" + QByteArray::number(posXref) + "\n%%EOF\n";
    pdf += atualizacao;
    return true;
}

bool GerarPdf(const QList<TRelatorio *> &relatorios, QByteArray &pdf, QString *erro)
{
    if (relatorios.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Não há nada para imprimir.");
        return false;
    }
    const PropriedadesDocumento props = relatorios.first()->Propriedades();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter escritor(&buffer);
        escritor.setResolution(1200);
        escritor.setTitle(props.titulo);
        escritor.setCreator(props.criador);
        escritor.setDocumentXmpMetadata(XmpDe(props));
        if (!ImprimirRelatorios(relatorios, &escritor, erro))
            return false;
    }
    if (!GravarInformacoesPdf(bytes, props)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar as propriedades do documento PDF.");
        return false;
    }
    pdf = std::move(bytes);
    return true;
}

bool GravarPdf(const QList<TRelatorio *> &relatorios, const QString &arquivo, QString *erro)
{
    QByteArray pdf;
    if (!GerarPdf(relatorios, pdf, erro))
        return false;
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size() || !f.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                        .arg(QFileInfo(arquivo).absoluteFilePath(), MotivoFalhaArquivo(f));
        return false;
    }
    return true;
}
