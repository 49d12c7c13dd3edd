#include "platform/report/PdfForm.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace report::pdfform {

namespace {

// A PDF as QPdfWriter writes it: numbered objects one after the other, a
// classic cross-reference table and a trailer naming the catalogue and the
// document information.
struct Pdf {
    QByteArray data;
    qint64 xref = -1;                 // where "xref" begins
    int size = 0;                     // objects numbered 0 .. size - 1
    std::vector<qint64> start, end;   // by number: "N 0 obj" .. after "endobj"; -1 unused
    std::vector<int> order;           // numbers in the order they lie in the file
    int info = 0, root = 0;

    QByteArrayView object(int n) const { return QByteArrayView(data).sliced(start[n], end[n] - start[n]); }
};

qint64 readNumber(const QByteArray& d, qint64& pos)
{
    while (pos < d.size() && (d[pos] == ' ' || d[pos] == '\n' || d[pos] == '\r')) ++pos;
    qint64 v = 0;
    const qint64 from = pos;
    while (pos < d.size() && d[pos] >= '0' && d[pos] <= '9') v = v * 10 + (d[pos++] - '0');
    return pos == from ? -1 : v;
}

// The number n of "n 0 R" after `key` in an object's text; 0 when absent.
int refAfter(QByteArrayView text, QByteArrayView key)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0) return 0;
    const QByteArray rest = text.sliced(at + key.size(), std::min<qsizetype>(24, text.size() - at - key.size())).toByteArray();
    qint64 pos = 0;
    const qint64 n = readNumber(rest, pos);
    if (n <= 0 || !rest.mid(pos).startsWith(" 0 R")) return 0;
    return static_cast<int>(n);
}

bool parse(const QByteArray& data, Pdf& pdf)
{
    pdf.data = data;
    const qsizetype sx = data.lastIndexOf("startxref");
    if (sx < 0) return false;
    qint64 pos = sx + 9;
    pdf.xref = readNumber(data, pos);
    if (pdf.xref <= 0 || pdf.xref >= data.size() || !QByteArrayView(data).sliced(pdf.xref).startsWith("xref")) return false;
    pos = pdf.xref + 4;
    if (readNumber(data, pos) != 0) return false;
    const qint64 count = readNumber(data, pos);
    if (count <= 1 || count > 10000000) return false;
    while (pos < data.size() && (data[pos] == '\n' || data[pos] == '\r' || data[pos] == ' ')) ++pos;
    pdf.size = static_cast<int>(count);
    pdf.start.assign(count, -1);
    pdf.end.assign(count, -1);
    // Fixed entries of twenty bytes: offset, generation, n or f.
    if (pos + count * 20 > data.size()) return false;
    for (qint64 i = 0; i < count; ++i) {
        const QByteArrayView e = QByteArrayView(data).sliced(pos + i * 20, 20);
        if (e[17] != 'n') continue;
        qint64 p = 0;
        const QByteArray entry = e.toByteArray();
        const qint64 off = readNumber(entry, p);
        if (off <= 0 || off >= pdf.xref) return false;
        pdf.start[i] = off;
    }
    const qsizetype trailer = data.indexOf("trailer", pos + count * 20);
    if (trailer < 0) return false;
    const QByteArrayView t = QByteArrayView(data).sliced(trailer, sx - trailer);
    pdf.info = refAfter(t, "/Info ");
    pdf.root = refAfter(t, "/Root ");
    if (pdf.root <= 0 || pdf.root >= count) return false;
    for (int i = 1; i < count; ++i)
        if (pdf.start[i] > 0) pdf.order.push_back(i);
    std::sort(pdf.order.begin(), pdf.order.end(), [&](int a, int b) { return pdf.start[a] < pdf.start[b]; });
    for (size_t k = 0; k < pdf.order.size(); ++k) {
        const int n = pdf.order[k];
        pdf.end[n] = k + 1 < pdf.order.size() ? pdf.start[pdf.order[k + 1]] : pdf.xref;
        const QByteArray head = QByteArray::number(n) + " 0 obj";
        if (!pdf.object(n).startsWith(head) || !pdf.object(n).contains("endobj")) return false;
    }
    return true;
}

// The part of an object that may hold references: all of it but the bytes
// of its stream.
qsizetype textLength(QByteArrayView obj)
{
    const qsizetype s = obj.indexOf(">>\nstream\n");
    return s < 0 ? obj.size() : s + 10;
}

// Calls `f(from, to, n)` for every "n 0 R" of `text`, [from, to) being the
// digits of n.
template <typename F>
void forEachReference(QByteArrayView text, F&& f)
{
    for (qsizetype at = text.indexOf(" 0 R"); at >= 0; at = text.indexOf(" 0 R", at + 4)) {
        const qsizetype after = at + 4;
        if (after < text.size() && !QByteArrayView(" \n\r]>/").contains(text[after])) continue;
        qsizetype b = at;
        while (b > 0 && text[b - 1] >= '0' && text[b - 1] <= '9') --b;
        if (b == at || (b > 0 && !QByteArrayView(" \n\r[</").contains(text[b - 1]))) continue;
        if (!f(b, at, text.sliced(b, at - b).toInt())) return;
    }
}

QList<int> references(QByteArrayView text)
{
    QList<int> refs;
    forEachReference(text, [&](qsizetype, qsizetype, int n) {
        refs << n;
        return true;
    });
    return refs;
}

// `text` with every "n 0 R" renumbered through `to`; empty, `ok` false, when
// it names an object `to` does not hold.
QByteArray renumber(QByteArrayView text, const QHash<int, int>& to, bool& ok)
{
    QByteArray out;
    out.reserve(text.size() + 16);
    qsizetype copied = 0;
    forEachReference(text, [&](qsizetype from, qsizetype end, int n) {
        const auto it = to.constFind(n);
        if (it == to.cend()) return ok = false;
        out += text.sliced(copied, from - copied);
        out += QByteArray::number(it.value());
        copied = end;
        return true;
    });
    if (!ok) return {};
    out += text.sliced(copied);
    return out;
}

// Six capitals before "+" in "/FontName /ABCDEF+Name": the tag of a subset.
QSet<QByteArray> subsetTags(QByteArrayView data)
{
    QSet<QByteArray> tags;
    for (qsizetype at = data.indexOf("/FontName /"); at >= 0; at = data.indexOf("/FontName /", at + 11))
        if (at + 18 <= data.size() && data[at + 17] == '+') tags.insert(data.sliced(at + 11, 6).toByteArray());
    return tags;
}

}  // namespace

QByteArray join(const QByteArray& pagesData, const QByteArray& sharedData)
{
    Pdf pages, shared;
    if (!parse(pagesData, pages) || !parse(sharedData, shared)) return {};

    // The pages of each file, from the catalogue.
    const auto kids = [](const Pdf& pdf, QList<int>& out) {
        const int tree = refAfter(pdf.object(pdf.root), "/Pages ");
        if (tree <= 0 || tree >= pdf.size || pdf.start[tree] < 0) return false;
        const QByteArrayView t = pdf.object(tree);
        const qsizetype k = t.indexOf("/Kids");
        if (k < 0) return false;
        const qsizetype close = t.indexOf(']', k);
        if (close < 0) return false;
        out = references(t.sliced(k, close - k + 1));
        for (int n : out)
            if (n <= 0 || n >= pdf.size || pdf.start[n] < 0) return false;
        return !out.isEmpty();
    };
    QList<int> pageList, sharedPage;
    if (!kids(pages, pageList) || !kids(shared, sharedPage) || sharedPage.size() != 1) return {};

    // The shared page becomes a form XObject: its content stream with its
    // resources and what they name, renumbered after the pages' objects.
    const QByteArrayView sp = shared.object(sharedPage.front());
    const int content = refAfter(sp, "/Contents ");
    const int resources = refAfter(sp, "/Resources ");
    const qsizetype mb = sp.indexOf("/MediaBox [");
    if (content <= 0 || resources <= 0 || mb < 0 || content >= shared.size || resources >= shared.size) return {};
    const qsizetype mbEnd = sp.indexOf(']', mb);
    if (mbEnd < 0) return {};
    const QByteArray bbox = sp.sliced(mb + 10, mbEnd - mb - 9).toByteArray();
    QHash<int, int> to;
    QList<int> kept;
    int next = pages.size;
    for (QList<int> todo{content, resources}; !todo.isEmpty();) {
        const int n = todo.takeFirst();
        if (to.contains(n)) continue;
        if (n <= 0 || n >= shared.size || shared.start[n] < 0 || n == sharedPage.front()) return {};
        to.insert(n, next++);
        kept << n;
        const QByteArrayView obj = shared.object(n);
        todo << references(obj.sliced(0, textLength(obj)));
    }
    const int call = next++;

    QSet<QByteArray> tags = subsetTags(QByteArrayView(pagesData).sliced(0, pages.xref));
    int tagNumber = 0;
    const auto newTag = [&] {
        for (;; ++tagNumber) {
            QByteArray tag("TAVAAA");
            for (int i = 5, v = tagNumber; i >= 3; --i, v /= 26) tag[i] = static_cast<char>('A' + v % 26);
            if (!tags.contains(tag)) {
                tags.insert(tag);
                ++tagNumber;
                return tag;
            }
        }
    };

    QByteArray out;
    out.reserve(pagesData.size() + sharedData.size() + pageList.size() * 24 + 256);
    std::vector<qint64> offsets(next, -1);
    out += QByteArrayView(pagesData).sliced(0, pages.start[pages.order.front()]);

    // The pages' objects as they were, but for the pages (a content array
    // that draws the form first) and their resources (the form named).
    const QByteArray form = "/TavForm " + QByteArray::number(to.value(content)) + " 0 R\n";
    const QByteArray callRef = QByteArray::number(call) + " 0 R ";
    QHash<int, int> pageOf;   // resources object -> page
    for (int p : pageList) {
        const int r = refAfter(pages.object(p), "/Resources ");
        if (r <= 0 || r >= pages.size || pages.start[r] < 0 || !refAfter(pages.object(p), "/Contents ")) return {};
        pageOf.insert(r, p);
    }
    const QSet<int> isPage(pageList.cbegin(), pageList.cend());
    for (int n : pages.order) {
        offsets[n] = out.size();
        const QByteArrayView obj = pages.object(n);
        if (isPage.contains(n)) {
            const qsizetype c = obj.indexOf("/Contents ");
            const qsizetype e = obj.indexOf(" 0 R", c);
            out += obj.sliced(0, c + 10);
            out += '[';
            out += callRef;
            out += obj.sliced(c + 10, e + 4 - c - 10);
            out += ']';
            out += obj.sliced(e + 4);
        } else if (pageOf.contains(n)) {
            const qsizetype x = obj.indexOf("/XObject <<\n");
            if (x < 0) return {};
            out += obj.sliced(0, x + 12);
            out += form;
            out += obj.sliced(x + 12);
        } else {
            out += obj;
        }
    }

    // The form's objects, renumbered; its subset fonts tagged apart from the
    // pages' own subsets of the same fonts.
    for (int n : kept) {
        offsets[to.value(n)] = out.size();
        const QByteArrayView obj = shared.object(n);
        const qsizetype head = obj.indexOf("obj") + 3;
        const qsizetype text = textLength(obj);
        bool ok = true;
        QByteArray body = renumber(obj.sliced(head, text - head), to, ok);
        if (!ok) return {};
        if (n == content) {
            const qsizetype open = body.indexOf("<<");
            if (open < 0) return {};
            body.insert(open + 2, "\n/Type /XObject\n/Subtype /Form\n/BBox " + bbox + "\n/Resources " +
                                      QByteArray::number(to.value(resources)) + " 0 R");
        }
        const qsizetype fn = body.indexOf("/FontName /");
        if (fn >= 0 && fn + 18 <= body.size() && body[fn + 17] == '+') body.replace(fn + 11, 6, newTag());
        out += QByteArray::number(to.value(n)) + " 0 obj";
        out += body;
        out += obj.sliced(text);
    }
    offsets[call] = out.size();
    const QByteArray draw = "q /TavForm Do Q\n";
    out += QByteArray::number(call) + " 0 obj\n<<\n/Length " + QByteArray::number(draw.size()) + "\n>>\nstream\n" + draw +
           "endstream\nendobj\n";

    const qint64 xref = out.size();
    out += "xref\n0 " + QByteArray::number(next) + "\n";
    char entry[32];
    for (int i = 0; i < next; ++i) {
        if (offsets[i] < 0) std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
        else std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets[i]));
        out += entry;
    }
    out += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n";
    if (pages.info > 0) out += "/Info " + QByteArray::number(pages.info) + " 0 R\n";
    out += "/Root " + QByteArray::number(pages.root) + " 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

}  // namespace report::pdfform
