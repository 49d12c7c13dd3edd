#pragma once
// "Resultados de Exames": the laboratory and imaging items of yesterday and
// today of every attendance, newest first, with where the patient is, the
// item's status, the laboratory's values and its report on the results
// server. It only reads.
#include <QtCore/QUrl>
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace Ui {
class Tresultadoexames;
}
namespace db {
class DataSource;
class Query;
}

class Tresultadoexames : public QDialog {
    Q_OBJECT
public:
    explicit Tresultadoexames(QWidget* parent = nullptr);
    ~Tresultadoexames() override;

    Ui::Tresultadoexames* form() const { return m_ui.get(); }

    db::Query* LAUDOSLAB = nullptr;

    // "Buscar": the items again, of the patients whose name holds the text.
    void BitBtn1Click();
    // "Exibir laudo": the current item's report page in the browser.
    void SpeedButton19Click();

private:
    std::unique_ptr<Ui::Tresultadoexames> m_ui;
    db::DataSource* m_fonte = nullptr;
};
