#pragma once
// "Inclusão de Parcelas": card payments of the receipts register. The cashier
// picks a card brand and kind, the number of instalments and the transaction's
// verification code; one receipt row per instalment is appended to the
// register's receipt dataset, so every row passes the register's own rules.
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TControleRecibos;

namespace recibos {

// A card payment form: the entry stored in FORMAP, whether it is a debit,
// and the days from the registration to the due date of a single payment.
struct FormaCartao {
    QString texto;
    bool debito;
    int dias;
};
// The card forms in the dialog's order; nullptr for a text that is none.
const FormaCartao* FormaCartaoPorTexto(const QString& texto);
// Instalment `i` (from 1) of `aberto` in `parcelas`: the amount divided and
// rounded to cents, the last one what is left, so they add up to `aberto`.
double ValorParcela(double aberto, int parcelas, int i);

}  // namespace recibos

class TIncFormaPagto : public QDialog {
    Q_OBJECT
public:
    explicit TIncFormaPagto(TControleRecibos* registro);

    // What each showing does: empty form, one instalment, no code.
    void FormActivate();
    void ComboBox1Change();
    void ConfirmarClick();

    QComboBox* ComboBox1 = nullptr;
    QLineEdit* w_Numero = nullptr;
    QLineEdit* w_CV = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* NaoConfirmar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Appends, fills and posts one instalment; false when the register refused it.
    bool gravaParcela(const recibos::FormaCartao& forma, int parcelas, int i, const double* valor);

    TControleRecibos* m_registro;
};
