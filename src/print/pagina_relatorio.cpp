// The page writer's reports: the bands of a report placed on pages, in a
// counting pass and a painting pass, and reports printed on a paged device.

#include "print/pagina.h"
#include "print/pagina_interno.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <deque>

using pagina::EscalaX;
using pagina::EscalaY;
using pagina::kTolerancia;

// --- reports -----------------------------------------------------------------

// One pass of the layout: the body's items arrive one at a time and are placed
// on pages as soon as their place is known. Only a group kept together waits,
// until its end arrives or it is taller than a page, to learn whether it
// fits; so at most about a page of bands is held at any time. When painting,
// each slice is painted where it is placed, and a band is let go once placed.
class TRelatorio::Paginador
{
public:
    // Holds what only the painting pass needs: the painter, and the callback that starts page n
    // and returns false when it cannot. When there is no Pintura, the pass only counts pages and
    // paints nothing.
    struct Pintura {
        QPainter *painter = nullptr;
        const std::function<bool(int)> *iniciarPagina = nullptr;
    };

    // The paper size is given upright, so in landscape its width is the page's height. For
    // example, A4 (210 × 297 mm) at 1200 dpi has about 47.24 units per mm, and landscape gives a
    // paper height of about 210 × 47.24 ≈ 9921 units.
    Paginador(const TRelatorio &r, QPaintDevice *d, int totalEstimado, const Pintura *pintura)
        : r_(r), d_(d), total_(totalEstimado), pintura_(pintura ? *pintura : Pintura{})
    {
        pintando_ = pintura != nullptr;
        escala_ = EscalaY(d);
        esquerda_ = r.margens_.left() * EscalaX(d);
        const QSizeF papel = r.tamanho_.size(QPageSize::Millimeter);
        alturaPapel_ = (r.paisagem_ ? papel.width() : papel.height()) * escala_;
    }

    // Opens the first page, so its header and footer are measured before anything is placed. The
    // title is then placed alone, so it appears once, at the top of page 1.
    void Comecar()
    {
        novaPagina();
        if (r_.titulo_)
            colocarSozinha(r_.titulo_);
    }

    // Each item is measured as it arrives, so the queue can sum heights without measuring again.
    // Once a page could not be started, items are dropped. A group header is only repeated when
    // there is a band to repeat.
    void Receber(const Item &item)
    {
        if (parado_)
            return;
        Pendente x;
        x.tipo = item.tipo;
        x.banda = item.banda;
        x.manterJunto = item.manterJunto;
        x.repetir = item.repetir && item.banda;
        if (x.banda)
            x.medida = x.banda->Medir(d_, pintando_, r_.repetidos_.get());
        fila_.push_back(std::move(x));
        bombear(false);
    }

    // With the body ended, groups still waiting for their end are placed as they are. The summary
    // follows the last body item, and the last page's footer is painted.
    void Terminar()
    {
        bombear(true);
        if (r_.resumo_ && !parado_)
            colocarSozinha(r_.resumo_);
        terminarPagina();
    }

    int Paginas() const { return pagina_; }
    bool Parado() const { return parado_; }

    // Whether every page's header and footer keep their heights when built
    // with this page count: then a pass with it places every band alike.
    bool AlturasIguaisCom(int total) const
    {
        // Each page is rebuilt with the same total that novaPagina would give it, max(n, total),
        // and its heights are compared with those this pass recorded. An exact match means a pass
        // with that total would place every band in the same spot.
        for (int n = 1; n <= pagina_; ++n) {
            const int t = std::max(n, total);
            const double c = r_.cabecalho_ ? r_.cabecalho_(n, t).Medir(d_, false, r_.repetidos_.get()).altura : 0;
            const double f = r_.rodape_ ? r_.rodape_(n, t).Medir(d_, false, r_.repetidos_.get()).altura : 0;
            if (c != alturas_[size_t(n - 1)].first || f != alturas_[size_t(n - 1)].second)
                return false;
        }
        return true;
    }

private:
    // A queued item with its band measured once. repetir is only true for a group header that has
    // a band.
    struct Pendente {
        Item::Tipo tipo = Item::Banda;
        std::shared_ptr<const TBanda> banda;
        TBanda::Medida medida;
        bool manterJunto = false;
        bool repetir = false;
    };

    // Looks at the front item and either places it, starts a new page first, or returns to wait
    // for more items. A new page is only taken when the needed height does not fit below y_ but
    // does fit between the header and the footer. For example, with fundo_ 10000, y_ 9500 and h
    // 800, 10300 is past the bottom, so a new page is started. On an empty page nothing moves,
    // since another page would not help.
    void bombear(bool fimDoCorpo)
    {
        while (!fila_.empty() && !parado_) {
            const Pendente &primeiro = fila_.front();
            if (primeiro.tipo == Item::Banda && primeiro.banda->MantidaComSeguinte() && !vazia_) {
                double h = 0;
                if (!alturaComSeguinte(fimDoCorpo, &h))
                    return;    // what follows has not come yet
                if (y_ + h > fundo_ + kTolerancia && h <= fundo_ - topoPagina_ + kTolerancia)
                    novaPagina();
            }
            if (primeiro.tipo == Item::InicioGrupo && primeiro.manterJunto && !vazia_) {
                double h = 0;
                int profundidade = 0;
                bool fechado = false;
                // Sums the group's bands up to its matching end. The depth count skips the ends of
                // nested groups.
                for (const Pendente &x : fila_) {
                    if (x.banda)
                        h += x.medida.altura;
                    if (x.tipo == Item::InicioGrupo)
                        ++profundidade;
                    else if (x.tipo == Item::FimGrupo && --profundidade == 0) {
                        fechado = true;
                        break;
                    }
                }
                const double cabeNaPagina = fundo_ - topoPagina_ + kTolerancia;
                // A group that can no longer fit on any page is not waited for, which keeps the
                // queue to about a page.
                if (!fechado && !fimDoCorpo && h <= cabeNaPagina)
                    return;    // its end has not come yet
                if (y_ + h > fundo_ + kTolerancia && h <= cabeNaPagina)
                    novaPagina();
            }
            if (primeiro.tipo == Item::InicioGrupo && !primeiro.manterJunto && primeiro.banda && !vazia_) {
                // A group's header never ends a page: it starts where its
                // first band fits after it.
                if (fila_.size() < 2 && !fimDoCorpo)
                    return;
                double h = primeiro.medida.altura;
                // A group header is only counted with the first slice of its first band: up to its
                // first allowed split, or the whole band.
                if (fila_.size() >= 2 && fila_[1].tipo == Item::Banda) {
                    const Pendente &b = fila_[1];
                    h += !b.medida.quebras.empty() ? std::min(b.medida.quebras.front(), b.medida.altura)
                                                   : b.medida.altura;
                }
                if (y_ + h > fundo_ + kTolerancia && h <= fundo_ - topoPagina_ + kTolerancia)
                    novaPagina();
            }
            // The checks above only read the front item, so it is moved out only now.
            Pendente x = std::move(fila_.front());
            fila_.pop_front();
            processar(x);
        }
    }

    // Height a heading at the front of the queue needs on this page: the
    // headings in a row, then the start of what follows (a band, or up to
    // its first allowed split when it may split; a group's header and first
    // band; a group kept together, whole when a page holds it). False while
    // that has not arrived yet.
    bool alturaComSeguinte(bool fimDoCorpo, double *h) const
    {
        // A page's usable height is measured from below the header, so repeated group headers
        // count as space that is already taken.
        const double pagina = fundo_ - topoPagina_ + kTolerancia;
        *h = 0;
        for (auto it = fila_.begin(); it != fila_.end(); ++it) {
            const Pendente &x = *it;
            // A break or a group's end means nothing follows to keep the heading with.
            if (x.tipo == Item::Quebra || x.tipo == Item::FimGrupo)
                return true;
            if (x.tipo == Item::InicioGrupo) {
                if (x.manterJunto) {
                    double g = 0;
                    int profundidade = 0;
                    bool fechado = false;
                    for (auto jt = it; jt != fila_.end() && !fechado; ++jt) {
                        if (jt->banda)
                            g += jt->medida.altura;
                        if (jt->tipo == Item::InicioGrupo)
                            ++profundidade;
                        else if (jt->tipo == Item::FimGrupo && --profundidade == 0)
                            fechado = true;
                    }
                    // A kept group that has not closed yet, but could still fit on a page, means
                    // its height is not known yet.
                    if (!fechado && !fimDoCorpo && g <= pagina)
                        return false;
                    // A kept group that fits is counted whole. One taller than a page falls
                    // through and is counted like a plain group: its header, then its contents.
                    if (g <= pagina) {
                        *h += g;
                        return true;
                    }
                }
                if (x.banda)
                    *h += x.medida.altura;
                continue;
            }
            if (x.banda->MantidaComSeguinte()) {
                *h += x.medida.altura;
                continue;
            }
            // A band that cannot split, and is no taller than a page, is needed whole. A
            // splittable or oversized band only needs its first slice. The result is capped at a
            // page, because colocar cuts such a band there.
            const bool parte = x.banda->EhDivisivel() || x.medida.altura > pagina;
            *h += parte && !x.medida.quebras.empty() ? std::min(x.medida.quebras.front(), x.medida.altura)
                                                      : std::min(x.medida.altura, pagina);
            return true;
        }
        // Running out of queue only settles the height once no more items will come.
        return fimDoCorpo;
    }

    void processar(Pendente &x)
    {
        switch (x.tipo) {
        case Item::Banda:
            colocar(*x.banda, x.medida);
            liberar(*x.banda);
            break;
        // A header that repeats keeps its layout so novaPagina can paint it again. The group is
        // pushed even without a band, so each group end pops its own opening.
        case Item::InicioGrupo:
            if (x.banda) {
                colocar(*x.banda, x.medida);
                if (!x.repetir)
                    liberar(*x.banda);
            }
            pilha_.push_back(std::move(x));
            break;
        case Item::FimGrupo:
            // The closing group's header is no longer needed, so it is let go before the footer is
            // placed.
            if (!pilha_.empty()) {
                if (pilha_.back().banda)
                    liberar(*pilha_.back().banda);
                pilha_.pop_back();
            }
            if (x.banda) {
                colocar(*x.banda, x.medida);
                liberar(*x.banda);
            }
            break;
        case Item::Quebra:
            // A break on a page that has nothing placed on it yet would only add a blank page, so
            // it does nothing.
            if (!vazia_)
                novaPagina();
            break;
        }
    }

    // Measures the band at the moment it is placed. Used for the title and the summary, which are
    // not queued.
    void colocarSozinha(const std::shared_ptr<const TBanda> &b)
    {
        colocar(*b, b->Medir(d_, pintando_, r_.repetidos_.get()));
        liberar(*b);
    }

    void liberar(const TBanda &b) const
    {
        if (pintando_)
            b.LiberarDisposicao();
    }

    void colocarParte(const TBanda &b, const TBanda::Medida &m, double de, double ate)
    {
        if (pintando_ && !parado_) {
            // A slice is partial when it leaves out the band's start or end. Both passes advance
            // y_ the same way, so the painting pass places bands where the counting pass did.
            const bool parcial = de > kTolerancia || ate < m.altura - kTolerancia;
            b.Pintar(*pintura_.painter, d_, esquerda_, y_, de, ate, parcial);
        }
        y_ += ate - de;
    }

    void terminarPagina()
    {
        // The footer is painted at fundo_, on top of the bottom margin. It is reset afterwards, so
        // a second call does nothing.
        if (pintando_ && rodapePagina_ && !parado_)
            rodapePagina_->Pintar(*pintura_.painter, d_, esquerda_,
                                  alturaPapel_ - r_.margens_.bottom() * escala_ - alturaRodape_);
        rodapePagina_.reset();
    }

    void novaPagina()
    {
        terminarPagina();
        ++pagina_;
        // The total is never below the current page number, so a header never shows page 13 of 12.
        const int total = std::max(pagina_, total_);
        // Once a page cannot be started, nothing more is painted, but layout goes on so the page
        // count stays the same.
        if (pintando_ && !parado_ && !(*pintura_.iniciarPagina)(pagina_))
            parado_ = true;
        y_ = r_.margens_.top() * escala_;
        double alturaCabecalho = 0;
        if (r_.cabecalho_) {
            const TBanda c = r_.cabecalho_(pagina_, total);
            alturaCabecalho = c.Medir(d_, pintando_, r_.repetidos_.get()).altura;
            if (pintando_ && !parado_)
                c.Pintar(*pintura_.painter, d_, esquerda_, y_);
            y_ += alturaCabecalho;
        }
        fundo_ = alturaPapel_ - r_.margens_.bottom() * escala_;
        alturaRodape_ = 0;
        if (r_.rodape_) {
            rodapePagina_ = std::make_unique<TBanda>(r_.rodape_(pagina_, total));
            alturaRodape_ = rodapePagina_->Medir(d_, pintando_, r_.repetidos_.get()).altura;
            fundo_ -= alturaRodape_;
        }
        // Records this page's heights for AlturasIguaisCom.
        alturas_.emplace_back(alturaCabecalho, alturaRodape_);
        topoPagina_ = y_;
        // Repeats the headers of open groups, outermost first. A header is only repeated when it
        // fits, and it does not mark the page as used.
        for (const Pendente &g : pilha_)
            if (g.repetir && y_ + g.medida.altura <= fundo_)
                colocarParte(*g.banda, g.medida, 0, g.medida.altura);
        vazia_ = true;
    }

    // Loops until the band's last slice is placed, starting a new page between slices. For
    // example, with altura 3000, quebras {1000, 2000, 2800}, de 0 and restante 2500, the split at
    // 2000 is taken. The rest, 1000, then fits on the next page.
    void colocar(const TBanda &b, const TBanda::Medida &m)
    {
        const bool divisivel = b.EhDivisivel();
        double de = 0;
        while (true) {
            const double restante = fundo_ - y_;
            const double falta = m.altura - de;
            // A forced break inside what is left of the band.
            auto forcada = std::find_if(m.quebrasForcadas.begin(), m.quebrasForcadas.end(),
                                        [&](double f) { return f > de + kTolerancia && f < m.altura - kTolerancia; });
            // A forced break only applies when the part up to it fits on this page. Otherwise the
            // band moves on and the break is checked again.
            if (forcada != m.quebrasForcadas.end() && *forcada - de <= restante + kTolerancia) {
                colocarParte(b, m, de, *forcada);
                de = *forcada;
                novaPagina();
                continue;
            }
            if (falta <= restante + kTolerancia) {
                colocarParte(b, m, de, m.altura);
                vazia_ = false;
                return;
            }
            // A band that cannot split only splits on an empty page, where moving it would not
            // help. novaPagina marks the page empty, so this loop always places something within
            // two rounds.
            if (divisivel || vazia_) {
                // Last allowed split that fits in what is left.
                double q = -1;
                for (double c : m.quebras)
                    if (c > de + kTolerancia && c - de <= restante + kTolerancia)
                        q = c;
                if (q < 0 && vazia_ && restante > kTolerancia)
                    q = de + restante;     // taller than a page and no split: cut it
                if (q > 0) {
                    colocarParte(b, m, de, q);
                    de = q;
                    novaPagina();
                    continue;
                }
                if (vazia_) {              // no room at all on an empty page
                    colocarParte(b, m, de, m.altura);
                    vazia_ = false;
                    return;
                }
            }
            novaPagina();
        }
    }

    const TRelatorio &r_;
    QPaintDevice *d_;
    // The page count that headers and footers are built with, taken from the last counting pass.
    const int total_;
    const Pintura pintura_;
    bool pintando_ = false;
    bool parado_ = false;              // a page could not be started
    double escala_ = 1, esquerda_ = 0, alturaPapel_ = 0;

    int pagina_ = 0;
    // y_ is where the next band goes. fundo_ is the lowest point above the footer. topoPagina_ is
    // the first point below the header.
    double y_ = 0, fundo_ = 0, topoPagina_ = 0;
    // True until a band is placed on this page. Repeated group headers do not count as placed
    // bands.
    bool vazia_ = true;
    std::unique_ptr<TBanda> rodapePagina_;
    double alturaRodape_ = 0;
    std::vector<std::pair<double, double>> alturas_;   // header and footer of each page
    std::deque<Pendente> fila_;        // waiting for a group's end
    std::vector<Pendente> pilha_;      // open groups
};

TRelatorio::TRelatorio() = default;
TRelatorio::~TRelatorio() = default;

void TRelatorio::DefinirPagina(const QPageSize &tamanho, bool paisagem)
{
    tamanho_ = tamanho;
    paisagem_ = paisagem;
}

void TRelatorio::DefinirMargens(const QMarginsF &mm)
{
    margens_ = mm;
}

// For example, A4 in landscape with 10 mm side margins gives 297 − 10 − 10 = 277 mm.
double TRelatorio::LarguraUtilMm() const
{
    const QSizeF s = tamanho_.size(QPageSize::Millimeter);
    return (paisagem_ ? s.height() : s.width()) - margens_.left() - margens_.right();
}

void TRelatorio::DefinirTitulo(TBanda banda)
{
    titulo_ = std::make_shared<const TBanda>(std::move(banda));
}

void TRelatorio::DefinirResumo(TBanda banda)
{
    resumo_ = std::make_shared<const TBanda>(std::move(banda));
}

// While gerar runs the content callback, items go straight to the paginator. Items are only stored
// when the report has no content callback. Stored items are replayed in every pass.
void TRelatorio::receber(Item item)
{
    if (coletor_)
        coletor_->Receber(item);
    else if (!conteudo_)
        itens_.push_back(std::move(item));
}

void TRelatorio::Adicionar(TBanda banda)
{
    Item i;
    i.tipo = Item::Banda;
    i.banda = std::make_shared<const TBanda>(std::move(banda));
    receber(std::move(i));
}

// The header band is copied, so the caller's band may change afterwards. Repeating only applies
// when a header is given.
void TRelatorio::IniciarGrupo(bool manterJunto, const TBanda *cabecalho, bool repetirCabecalho)
{
    Item i;
    i.tipo = Item::InicioGrupo;
    i.manterJunto = manterJunto;
    i.repetir = repetirCabecalho && cabecalho;
    if (cabecalho)
        i.banda = std::make_shared<const TBanda>(*cabecalho);
    ++gruposAbertos_;
    receber(std::move(i));
}

// An end with no open group trips the assertion. Past the assertion, such an end is ignored and
// adds no item.
void TRelatorio::TerminarGrupo(const TBanda *rodape)
{
    Q_ASSERT(gruposAbertos_ > 0);
    if (gruposAbertos_ <= 0)
        return;
    --gruposAbertos_;
    Item i;
    i.tipo = Item::FimGrupo;
    if (rodape)
        i.banda = std::make_shared<const TBanda>(*rodape);
    receber(std::move(i));
}

void TRelatorio::QuebrarPagina()
{
    Item i;
    i.tipo = Item::Quebra;
    receber(std::move(i));
}

void TRelatorio::gerar(Paginador &paginador)
{
    paginador.Comecar();
    // The content callback is run again in each pass, so its data is read again each time. The
    // open-group count starts over each time.
    if (conteudo_) {
        coletor_ = &paginador;
        gruposAbertos_ = 0;
        conteudo_(*this);
        coletor_ = nullptr;
    } else {
        for (const Item &i : itens_)
            paginador.Receber(i);
    }
    paginador.Terminar();
}

int TRelatorio::Paginar(QPaintDevice *dispositivo)
{
    RegistrarFontesImpressao();
    dispositivo_ = dispositivo;
    // The cache is kept across every pass, so the painting pass finds the texts that the counting
    // passes laid out.
    if (!repetidos_)
        repetidos_ = std::make_unique<TextosRepetidos>();
    // Headers and footers may change height with the page count: lay out
    // again until the count is stable.
    int estimado = 1;
    estavel_ = false;
    // The first pass guesses 1 page. When it gives 12 pages, and every header and footer measures
    // the same with 12, the count is accepted. Otherwise the next pass uses 12. After 4 passes the
    // last count is used, and estavel_ may stay false.
    for (int i = 0; i < 4 && !estavel_; ++i) {
        Paginador p(*this, dispositivo, estimado, nullptr);
        gerar(p);
        total_ = p.Paginas();
        estavel_ = total_ == estimado || p.AlturasIguaisCom(total_);
        estimado = total_;
    }
    return total_;
}

// Needs Paginar first: it paints with the device and page count that Paginar found.
bool TRelatorio::Pintar(QPainter &p, const std::function<bool(int)> &iniciarPagina, QString *erro)
{
    if (!dispositivo_) {
        if (erro)
            *erro = QStringLiteral("O relatório não foi paginado antes da impressão.");
        return false;
    }
    const Paginador::Pintura pintura{&p, &iniciarPagina};
    Paginador paginador(*this, dispositivo_, total_, &pintura);
    gerar(paginador);
    // The cache is emptied once painting ends, since its layouts are not needed after the painting
    // pass.
    repetidos_->Limpar();
    if (paginador.Parado()) {
        // A reason the page callback gave is kept. The general message is only used when there is
        // none.
        if (erro && erro->isEmpty())
            *erro = QStringLiteral("Não foi possível iniciar uma nova página na impressão.");
        return false;
    }
    // Only a stable count is checked against. An unstable one may differ without the data having
    // changed.
    if (estavel_ && paginador.Paginas() != total_) {
        if (erro)
            *erro = QStringLiteral("Os dados do relatório mudaram durante a impressão. Imprima novamente.");
        return false;
    }
    return true;
}

// --- printing ----------------------------------------------------------------

bool ImprimirRelatorios(const QList<TRelatorio *> &relatorios, QPagedPaintDevice *dispositivo, QString *erro)
{
    QPainter p;
    bool primeira = true;
    QString motivo;
    // The first page is started by beginning the painter on the device, and later pages by
    // newPage. A single painter spans every report, so all of them go into one document.
    const std::function<bool(int)> iniciarPagina = [&](int) {
        if (primeira) {
            primeira = false;
            if (!p.begin(dispositivo)) {
                motivo = QStringLiteral("Não foi possível iniciar a impressão.");
                return false;
            }
            return true;
        }
        if (!dispositivo->newPage()) {
            motivo = QStringLiteral("Não foi possível iniciar uma nova página na impressão.");
            return false;
        }
        return true;
    };
    for (TRelatorio *r : relatorios) {
        // Zero margins in full-page mode put the device's origin at the paper's corner. The report
        // applies its own margins.
        QPageLayout layout(r->TamanhoPagina(), r->Paisagem() ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        layout.setMode(QPageLayout::FullPageMode);
        dispositivo->setPageLayout(layout);
        // Paginar runs after the layout is set and before this report's first page is started. It
        // measures with the device as it stands for this report.
        r->Paginar(dispositivo);
        if (!r->Pintar(p, iniciarPagina, &motivo)) {
            if (erro)
                *erro = motivo;
            // The painter is ended on failure, so the device is not left mid-document.
            if (p.isActive())
                p.end();
            return false;
        }
    }
    // Ending the painter finishes the document. A failure to end is reported.
    if (p.isActive() && !p.end()) {
        if (erro)
            *erro = QStringLiteral("A impressão não pôde ser concluída.");
        return false;
    }
    return true;
}
