#pragma once
// "Escolha da Empresa ": the requesting establishment a guide is printed
// for (SOLICITANTE), found by the start of its name.
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QLineEdit;
class QTableWidget;

class TEmpresaSolicitante : public QDialog {
    Q_OBJECT
public:
    explicit TEmpresaSolicitante(QWidget* parent = nullptr);

    // The establishment chosen with "&Ok"; "&Cancela" leaves the last choice.
    QString Nome;
    QString CNPJ;

    QLineEdit* Procurar = nullptr;
    QTableWidget* Grade = nullptr;

    // Lists the establishments from the (upper-cased) text on.
    void lista(const QString& aPartirDe);
    // "&Ok": takes the current row.
    void ok();

protected:
    void showEvent(QShowEvent* e) override;
};

namespace empresasol {
// "99.999.999/9999-99" for 14 digits; anything else as it is.
QString mascaraCnpj(const QString& cnpj);
}  // namespace empresasol
