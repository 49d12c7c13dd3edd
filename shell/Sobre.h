#pragma once
// The About box: the product information and which databases and tables
// the workstation has open.
#include <QtWidgets/QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;
namespace Ui {
class AboutBox;
}

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    QTabWidget* PageControl1;
    QTableWidget* StringGrid1;   // databases
    QTableWidget* StringGrid2;   // open tables
    QLabel* LabelWeb;
    QLabel* LabelEmail;
    QLineEdit* Edit1;   // colour as RRGGBB
    QLineEdit* Edit2;   // painted in that colour
    QLineEdit* Edit3;   // the colour as the system stores it: $00BBGGRR
    QPushButton* PanelFechar;

    // Each time the box is shown: its size and both grids filled anew.
    void FormActivate();
    // Leaving the first field of the colour converter.
    void Edit1Exit();
    // "Fechar": the box shrinks and closes.
    void FecharClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void preencheBancos();
    void preencheTabelas();
    void encolhe();

    QTimer* m_encolhe = nullptr;
    std::unique_ptr<Ui::AboutBox> m_ui;
};
