#pragma once
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/Band.h"
#include "platform/report/Page.h"

class QWidget;

namespace db {
class Query;
}

namespace report {

struct Document;
struct PrintOptions;

// A banded report, built in code by the form that prints it:
//
//   Report r;
//   r.setPage(Paper::A4, Orientation::Portrait, {15, 10, 10, 10});
//   r.addBand(BandType::PageHeader, 20).addLabel(0, 5, 100, 6, "Pacientes", Font("Arial", 14, true));
//   r.addBand(BandType::Detail, 6).addDbText(0, 0, 80, 5, "NOME");
//   r.setDataSet(&query);
//   Document doc = r.layout();
//
// layout() runs the dataset once and produces the pages; every renderer
// (capture, PDF, printer, preview) draws from them.
class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    void setPage(Paper paper, Orientation orientation = Orientation::Portrait, const Margins& margins = {});
    // A sheet of width x height millimetres, as it stands in portrait.
    void setCustomPage(double width, double height, Orientation orientation = Orientation::Portrait,
                       const Margins& margins = {});
    PageSetup& page() { return m_page; }
    const PageSetup& page() const { return m_page; }

    QString title;
    // The date and time system data items show; the moment of layout when not set.
    QDateTime printDateTime;
    bool printPageHeaderOnFirstPage = true;
    bool printPageFooterOnLastPage = true;

    // The dataset of the detail band. Opened when closed; the current row is
    // restored after layout. Without a dataset the detail prints once.
    void setDataSet(db::Query* ds) { m_dataSet = ds; }
    db::Query* dataSet() const { return m_dataSet; }

    // Title, page header, column header, detail, summary or page footer (one
    // of each). Groups, sub-details and children have their own calls.
    Band& addBand(BandType type, double height);
    Band* band(BandType type) const;

    // Group levels nest in the order they are added (at most four).
    Band& addGroupHeader(double height, std::function<QVariant()> expression);
    // A group on the value of a field of the report's dataset.
    Band& addGroupHeader(double height, const QString& field);
    Band& addGroupFooter(Band& header, double height);
    const std::vector<Band*>& groupHeaders() const { return m_groups; }
    static constexpr int maxGroupLevels = 4;

    // Printed for each detail row over the rows of `ds` (a master-detail query
    // follows the detail row through its master source).
    Band& addSubDetail(double height, db::Query* ds);
    Band& addSubDetailHeader(Band& subDetail, double height);
    Band& addSubDetailFooter(Band& subDetail, double height);
    const std::vector<Band*>& subDetails() const { return m_subDetails; }

    // While laying out: the page being filled (counting from 1 within this
    // report) and the number of detail rows printed so far.
    int pageNumber() const { return m_pageNumber; }
    int detailNumber() const { return m_detailNumber; }

    Document layout();

    bool exportPdf(const QString& path, QString* error = nullptr);
    bool print(const PrintOptions& options, QString* error = nullptr);
    void preview(QWidget* parent = nullptr);

private:
    friend class Paginator;
    Band& own(BandType type, double height);

    PageSetup m_page;
    db::Query* m_dataSet = nullptr;
    std::vector<std::unique_ptr<Band>> m_bands;
    std::vector<Band*> m_groups;
    std::vector<Band*> m_subDetails;
    int m_pageNumber = 0;
    int m_detailNumber = 0;
};

// Several reports printed as one job (e.g. the front and the back of a
// form): their pages follow one another and are numbered across the job.
class Composite {
public:
    QString title;
    void add(Report& report) { m_reports.push_back(&report); }
    const std::vector<Report*>& reports() const { return m_reports; }

    Document layout();
    bool exportPdf(const QString& path, QString* error = nullptr);
    bool print(const PrintOptions& options, QString* error = nullptr);
    void preview(QWidget* parent = nullptr);

private:
    std::vector<Report*> m_reports;
};

}  // namespace report
