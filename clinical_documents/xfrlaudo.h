#pragma once
// The exam-reports frame: a patient's reports, the reported procedures of the
// selected report and the report text, with two buttons that open the
// report's study in the outside DICOM viewers of the program folder.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>
#include <functional>

class QLabel;
class QPushButton;
namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class DBGrid;
class DBRichEdit;
}  // namespace ui

class Tframe1 : public QWidget {
    Q_OBJECT
public:
    explicit Tframe1(QWidget* parent = nullptr);
    ~Tframe1() override;

    // Loads the reports of the patient (code as text).
    void LoadLaudo(const QString& Codigopac);
    void sbSlideClick();
    void SpeedButton1Click();

    // Starts an outside program; the arguments go to it as a list, never
    // through a shell. Tests put a recorder here.
    std::function<bool(const QString& programa, const QStringList& argumentos)> Inicia;
    // Folder of the viewers; the program's own folder unless set.
    QString PastaProgramas;

    db::Query* LCPS1 = nullptr;
    db::Query* LCPS2 = nullptr;
    db::DataSource* xlCPS1 = nullptr;
    db::DataSource* xlCPS2 = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBRichEdit* DBRichEdit1 = nullptr;
    ui::DBRichEdit* DBRichEdit6 = nullptr;
    QLabel* Panel3 = nullptr;
    QPushButton* sbSlide = nullptr;
    QPushButton* SpeedButton1 = nullptr;

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    void LCPS1CalcFields(db::Query& q);
    void xlCPS1DataChange();
    void FrameEnter();
    // Server and path of the current report's study joined; empty when the
    // report has no study or the study has no path.
    bool estudo(QString& numero, QString& servidorCaminho);
    void abreVisualizador(const QString& programa, bool comCaminho);
};
