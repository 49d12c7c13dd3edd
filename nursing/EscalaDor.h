#pragma once
// The pain scale picker: eleven buttons from "0-Sem Dor" to
// "10 - Pior Dor Possivel", each closing the dialog with its value.
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QPushButton;
namespace db {
class DataSet;
}

class TEscalaDor : public QDialog {
    Q_OBJECT
public:
    explicit TEscalaDor(QWidget* parent = nullptr);

    // The value chosen last, as text ("0" to "10"); read it after an OK only.
    QString Selecao;

    // The button of a value (0 to 10); null for any other.
    QPushButton* botao(int valor) const;
    // Keeps the value of the button pressed and closes with OK.
    void BitBtn1Click(int valor);
};

namespace escalas {

// The caption of a pain value (0 to 10); empty for any other.
QString textoDor(int valor);
// Shows the picker; on OK the row is put in edit when it was browsing and
// `campo` gets the value chosen. Any other way of closing changes nothing.
// True when a value was written.
bool escolheDor(TEscalaDor& dialogo, db::DataSet& linha, const QString& campo = QStringLiteral("DOR"));

}  // namespace escalas
