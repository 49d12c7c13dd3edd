#pragma once
// Internal to the report engine: lays a report out into pages.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <set>
#include <utility>
#include <vector>

#include "platform/report/Document.h"

namespace db {
class Query;
}

namespace report {

class Band;
class Item;
class Report;

class Paginator {
public:
    explicit Paginator(Report& report);
    Document run();

private:
    // A band's content, from the band's top-left, and the height it takes.
    struct Block {
        std::vector<Element> elements;           // the band's are those from `first` on
        size_t first = 0;
        std::vector<std::vector<double>> cuts;   // per element of the band: where a rich text may be split
        std::vector<ClippedLines> clipped;       // memo lines the band had no room for
        double height = 0;
    };

    bool printBand(Band* band, db::Query* ds);
    void printDetail(db::Query* ds);
    void printSubDetails();
    // Lays the band out after the elements `out` already holds.
    void render(Band& band, db::Query* ds, Block& out);
    void renderItem(const Item& item, const Band& band, db::Query* ds, Block& out, double& height);
    QString value(const Item& item, db::Query* ds) const;
    // Tells the band among the document's deep bands, the first time it is
    // placed with an item below its nominal height (its pieces just laid out).
    void tellDeep(const Band& band, const Block& b);
    void place(Block&& block);
    // Moves the block's elements onto the current page.
    void put(Block&& block);
    double available() const { return m_bodyBottom - m_cursor; }
    static double findCut(const Block& block, double limit);
    static void split(const Block& block, double cut, Block& head, Block& tail);

    // Takes the last two lines of the band put last on this page off it
    // into `carried` (from their top); false when that band has no such
    // lines or is the page's only one.
    bool carryLastLines(Block& carried);

    void openPage();
    void closePage(bool last);
    void newPage();

    Report& m_r;
    Document m_doc;
    QDateTime m_now;
    double m_cursor = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    bool m_fixed = false;           // page header and footer: placed where they are, never broken
    bool m_columnHeaders = false;   // column headers print on new pages
    // Page number items placed: their page and place on it, filled when the
    // job is complete without looking through every element again.
    std::vector<std::pair<size_t, size_t>> m_pending;
    // Kept from band to band, so that laying one out allocates nothing of its own.
    Block m_band;
    struct Piece {
        size_t first = 0, last = 0;          // its elements in the block
        size_t firstClip = 0, lastClip = 0;  // its clipped lines in the block
        double height = 0;                   // the item's height as printed
        const Item* item = nullptr;
    };
    std::vector<Piece> m_pieces;
    // Rows printed by the detail band over the report's dataset, and by each sub-detail.
    // A sub-detail's dataset may be one its form points it at for a row and
    // drops after: where its rows came from is taken when it runs.
    struct SubRows {
        const Band* band = nullptr;
        int rows = 0;
        QString source;   // empty while it never had a dataset
    };
    // Where the elements of the band put last on the page begin there, and
    // where the page's body begins under its headers.
    size_t m_lastFirst = 0;
    double m_pageTop = 0;
    int m_detailRows = 0;
    std::vector<SubRows> m_subRows;
    // The bands already told among the document's deep bands.
    std::set<const Band*> m_deep;
    int m_report = 0;   // reports laid out before this one
    // The titles printed again on each new page while their lines continue.
    Band* m_repeat = nullptr;
    // The band just laid out's height with its growth, its items below aside.
    double m_heightOnly = 0;
};

}  // namespace report
