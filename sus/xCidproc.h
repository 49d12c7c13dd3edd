#pragma once
#include <QtCore/QString>
#include <QtWidgets/QDialog>

namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

// "Procedimentos associados ao Cid": the procedures of the insurer's fee
// table linked to one CID-10; OK hands the chosen 10-character code.
class TCIDPROC : public QDialog {
    Q_OBJECT
public:
    explicit TCIDPROC(QWidget* parent = nullptr);
    ~TCIDPROC() override;

    // The CID-10 to list and the request it is for ("P" main, "C" complementary).
    QString novocidproc;
    QString veiodeonde;
    // The insurer whose fee table is listed; 0: the shared attendance's.
    int convenio = 0;
    // Rebuilds the list for `novocidproc` and the current insurer's table.
    void prepara();
    // The code of the current row; empty on an empty list.
    QString procedimento() const;

    db::Query* Query1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::DataSource* m_fonte = nullptr;
};
