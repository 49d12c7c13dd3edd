#include "platform/report/Capture.h"

#include "platform/report/Document.h"

namespace report {

TextCapture captureText(const Document& doc)
{
    TextCapture cap;
    cap.pageCount = doc.pageCount();
    for (const Page& page : doc.pages) {
        for (const Element& e : page.elements) {
            QString text;
            switch (e.kind) {
            case ElementKind::Frame: continue;
            case ElementKind::Text:
            case ElementKind::Barcode: text = e.text; break;
            case ElementKind::RichText: text = e.plainText; break;
            case ElementKind::Image: text = QStringLiteral("[imagem]"); break;
            case ElementKind::Shape: text = QStringLiteral("[forma]"); break;
            }
            cap.items.push_back({page.number, e.rect.x(), e.rect.y(), e.rect.width(), e.rect.height(), text});
        }
    }
    return cap;
}

std::vector<CapturedItem> TextCapture::find(const QString& text) const
{
    std::vector<CapturedItem> found;
    for (const CapturedItem& i : items)
        if (i.text == text) found.push_back(i);
    return found;
}

const CapturedItem* TextCapture::first(const QString& text) const
{
    for (const CapturedItem& i : items)
        if (i.text == text) return &i;
    return nullptr;
}

QStringList TextCapture::texts(int page) const
{
    QStringList out;
    for (const CapturedItem& i : items)
        if (page == 0 || i.page == page) out << i.text;
    return out;
}

QString TextCapture::toString() const
{
    QString out;
    for (const CapturedItem& i : items) {
        QString text = i.text;
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        out += QStringLiteral("%1 (%2, %3) %4\n")
                   .arg(i.page)
                   .arg(i.x, 0, 'f', 1)
                   .arg(i.y, 0, 'f', 1)
                   .arg(text);
    }
    return out;
}

}  // namespace report
