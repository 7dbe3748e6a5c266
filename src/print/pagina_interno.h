#pragma once
// Pieces the page writer's files share: plain text laid out in device units
// and the layouts of repeated texts. Not part of the public interface:
// include print/pagina.h instead.

#include <QFont>
#include <QHash>
#include <QPaintDevice>
#include <QString>
#include <QTextLayout>

#include <memory>

namespace pagina {

constexpr double kTolerancia = 0.5;    // device units

inline double EscalaX(const QPaintDevice *d) { return d->logicalDpiX() / 25.4; }
inline double EscalaY(const QPaintDevice *d) { return d->logicalDpiY() / 25.4; }

// A plain text laid out at a width: its lines and height.
struct TextoDisposto {
    std::unique_ptr<QTextLayout> layout;
    double altura = 0;
    double larguraNatural = 0;
};

TextoDisposto DisporTexto(const QString &texto, const QFont &fonte, QPaintDevice *dispositivo,
                          double largura, Qt::Alignment alinhamento, bool quebrar);

} // namespace pagina

// Layouts of the short texts a report prints again and again (captions,
// page headers, repeated values), shared by the bands that print them, and
// by the two passes: a report of a few dozen pages is laid out once, the
// painting pass finding what the counting pass measured. The set is emptied
// when it fills, so a long report does not keep them all (some 2 MB more at
// most than a set of 512).
class TextosRepetidos
{
public:
    void Limpar() { textos_.clear(); }
    std::shared_ptr<const pagina::TextoDisposto> Obter(const QString &texto, const QFont &fonte, QPaintDevice *d,
                                                       double largura, Qt::Alignment alinhamento, bool quebrar)
    {
        if (texto.size() > kMaximoCaracteres)
            return std::make_shared<pagina::TextoDisposto>(
                pagina::DisporTexto(texto, fonte, d, largura, alinhamento, quebrar));
        const Chave k{texto, fonte, largura, int(alinhamento & Qt::AlignHorizontal_Mask), quebrar,
                      d->logicalDpiX(), d->logicalDpiY()};
        const auto it = textos_.constFind(k);
        if (it != textos_.constEnd())
            return it.value();
        auto t = std::make_shared<const pagina::TextoDisposto>(
            pagina::DisporTexto(texto, fonte, d, largura, alinhamento, quebrar));
        if (textos_.size() >= kMaximoTextos)
            textos_.clear();
        textos_.insert(k, t);
        return t;
    }

private:
    static constexpr qsizetype kMaximoCaracteres = 160;
    static constexpr qsizetype kMaximoTextos = 2048;
    struct Chave {
        QString texto;
        QFont fonte;
        double largura;
        int alinhamento;
        bool quebrar;
        int dpiX, dpiY;
        bool operator==(const Chave &o) const
        {
            return largura == o.largura && alinhamento == o.alinhamento && quebrar == o.quebrar && dpiX == o.dpiX
                   && dpiY == o.dpiY && texto == o.texto && fonte == o.fonte;
        }
        friend size_t qHash(const Chave &k, size_t semente = 0)
        {
            return qHashMulti(semente, k.texto, k.fonte, k.largura, k.alinhamento, k.quebrar, k.dpiY);
        }
    };
    QHash<Chave, std::shared_ptr<const pagina::TextoDisposto>> textos_;
};
