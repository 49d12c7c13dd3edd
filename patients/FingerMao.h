#pragma once
// The fingerprint window of a record (the patient form passes the patient):
// enrols, tests and deletes its fingers through the outside reader program
// of the company parameter "LeitorBiométrico", which keeps the table FINGER.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <array>
#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class QShowEvent;
namespace Ui {
class TFormFinger;
}
namespace db {
class Query;
}

class TFormFinger : public QDialog {
    Q_OBJECT
public:
    explicit TFormFinger(QWidget* parent = nullptr);
    ~TFormFinger() override;

    // Paints green the panels of the record's enrolled fingers.
    void Atualiza();
    // What a click on the finger's panel does, by the chosen action.
    void clicaDedo(int dedo);

    QString Registro;
    QString Tabela = QStringLiteral("PACIENTE");

    std::array<QPushButton*, 10> Paineis{};
    QGroupBox* rgAcao = nullptr;
    QRadioButton* rbCadastrar = nullptr;
    QRadioButton* rbTestar = nullptr;
    QRadioButton* rbExcluir = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    db::Query* Finger = nullptr;

protected:
    // Enrolling and deleting fingers only for a user with the rights.
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TFormFinger> m_ui;
};

// Identifies a fingerprint of the table's records through the reader
// program (finger 0: any finger) and gives the key of the record it belongs
// to (VINCULACAO, the patient's code for "PACIENTE"); 0 when none matched.
double IdentificaDigital(const QString& tabela, int dedo = 0);
