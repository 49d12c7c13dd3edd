#pragma once
// Procedures read by their barcodes for the outpatient account: each code
// of ten characters (group, then the procedure code) found in the current
// insurer's table adds a line to the list; the caller turns the lines into
// account items when the dialog is confirmed.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Ui {
class TFormBarraCodigoAmb;
}

class TFormBarraCodigoAmb : public QDialog {
    Q_OBJECT
public:
    explicit TFormBarraCodigoAmb(QWidget* parent = nullptr);
    ~TFormBarraCodigoAmb() override;

    // Clears the list and shows the dialog modally; 1 on "Incluir Itens".
    int ShowModalParts();
    // Looks the code field's text up and lists the procedure when found.
    void LeCodigo();
    // The service key of the last procedure found.
    int CodigoServ() const { return m_codigoServ; }
    // The lines of the list, in order.
    QStringList linhas() const;

    // The parts of a list line: service key, group and procedure code.
    struct Item {
        int codigoServ = 0;
        QString grupo;
        QString codigo;
    };
    static Item item(const QString& linha);

    QLineEdit* EditCodBarra = nullptr;
    QPlainTextEdit* MemoProc = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    std::unique_ptr<Ui::TFormBarraCodigoAmb> m_ui;
    int m_codigoServ = 0;
};
