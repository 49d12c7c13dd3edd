#pragma once
// "Busca CID do Paciente" (TListaCIDPac): the CID-10 diagnoses already
// recorded on the attendances of the current attendance's patient, newest
// first, so that a form can reuse one. The opener shows it modally and, on
// OK, reads CID10 of the list's current row (cid()).
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TListaCIDPac;
}
namespace db {
class DataSource;
class Query;
}

class TListaCIDPac : public QDialog {
    Q_OBJECT
public:
    explicit TListaCIDPac(QWidget* parent = nullptr);
    ~TListaCIDPac() override;

    // The patient is the one of the shared attendance (Dados CPS1).
    void FormShow();
    void DBGrid3DblClick();
    // CID10 of the current row; empty on an empty list.
    QString cid() const;

    db::Query* CID = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::unique_ptr<Ui::TListaCIDPac> m_ui;
    db::DataSource* xCID = nullptr;
};
