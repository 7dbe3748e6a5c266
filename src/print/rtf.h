#pragma once
// RTF <-> QTextDocument conversion.
//
// Every formatted memo, the letter model and the texts exchanged in archives
// are RTF in Windows-1252.  The reader understands the subset word processors
// commonly write (character and paragraph formatting, simple tables, list
// text, page breaks); embedded objects and pictures are shown as an image and
// their original RTF group is kept in the character format, so that the
// writer puts them back byte for byte.
//
// Needs QtGui (QTextDocument, QImage) but never QtWidgets.  TextoSimplesRtf
// and EhRtf need no QGuiApplication.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextFormat>

#include "text/texto.h"

class QTextDocument;

struct ResultadoRtf {
    bool ok = false;        // false only when nothing usable was read
    QString erro;           // reason when !ok
    QStringList avisos;     // damage repaired or ignored while reading
};

// Reads `rtf` into `doc` (cleared first, with its resources and undo history).
// Empty input gives an empty document.  Text that is not RTF but looks like
// text is loaded as plain Windows-1252 text with a warning; binary data
// leaves the document empty and ok=false.
ResultadoRtf LerRtf(const QByteArray &rtf, QTextDocument *doc);

// Writes the document as RTF (Windows-1252, \'hh and \uN escapes).
QByteArray EscreverRtf(const QTextDocument *doc);

// Plain text of an RTF value: paragraphs and \line separated by '\n', table
// cells by '\t' and rows by '\n', non-breaking spaces as spaces, embedded
// objects and hidden text left out.  Input that is not RTF is taken as
// Windows-1252 text.
QString TextoSimplesRtf(const QByteArray &rtf);

// Plain text -> minimal RTF is RtfDeTextoSimples in text/texto.h (the data
// layer needs it without this library).

// True when the bytes start (after blanks) with the RTF signature "{\rtf".
bool EhRtf(const QByteArray &bytes);

// Character format properties set by the reader on embedded objects and
// pictures (QTextImageFormat): the original RTF group, re-emitted unchanged.
constexpr int PropriedadeObjetoRtf = QTextFormat::UserProperty + 0x5A1;
// Image resource name prefix of those objects: "zelpa-objeto:N" for a PNG or
// JPEG picture shown as itself, "zelpa-objeto:marcador" for the placeholder
// icon of anything else (metafiles, OLE objects).
inline constexpr const char *PrefixoRecursoObjetoRtf = "zelpa-objeto:";
