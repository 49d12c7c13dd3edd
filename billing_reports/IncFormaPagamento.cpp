/*
 * Asks for a card form and a number of instalments and writes them as rows of the receipts
 * register that opened the dialog. The form table drives the rest: its texts fill the combo, are
 * looked up again by exact text and are what FORMAP stores, while its debit mark and days decide
 * the instalment count and the due dates. Confirming reads the open amount from a trial row when
 * the form is credit, splits it, and posts the instalments one at a time through the register's
 * own Grava(). The first refused row stops the run and leaves the dialog open.
 */
#include "billing_reports/IncFormaPagamento.h"

#include <QtCore/QDateTime>
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <iterator>

#include "billing_reports/ControleRecibos.h"
#include "core/Arredonda.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// Combo order is table order. The text is both the look-up key and the stored value, so changing
// an accent or a space here makes new rows differ from those already stored. The days count for a
// debit or a single payment: "4 - Crédito Visa" in one instalment falls due 2 days after the row's
// date.
const recibos::FormaCartao incFormaPagtoFormas[] = {
    {QStringLiteral("7 - Débito Visa"), true, 1},
    {QStringLiteral("4 - Crédito Visa"), false, 2},
    {QStringLiteral("8 - Débito Master"), true, 1},
    {QStringLiteral("5 - Crédito Master"), false, 2},
    {QStringLiteral("3 - Hipercard Débito"), true, 0},
    {QStringLiteral("6 - Hipercard Crédito"), false, 2},
    {QStringLiteral("9 - Outras Bandeiras Credito"), false, 0},
    {QStringLiteral("0 - Outras Bandeiras Débito"), true, 0},
    {QStringLiteral("A - Elo Credito"), false, 1},
    {QStringLiteral("B - Elo Debito"), true, 1},
    {QStringLiteral("C - Diners Club Credito"), false, 0},
    {QStringLiteral("D - Diners Club Débito"), true, 0},
    {QStringLiteral("E - American Express Credito"), false, 2},
    {QStringLiteral("F - American Express Débito"), true, 0},
    {QStringLiteral("G - Discover NetWork Credito"), false, 0},
    {QStringLiteral("H - Discover NetWork Débito"), true, 1},
};

// Cancels a row left in edit or insert; in other states it does nothing, so it can be called after
// a failure without knowing how far the row got.
void incFormaPagtoSaiDaEdicao(db::DataSet& r)
{
    if (r.state() == db::State::Edit || r.state() == db::State::Insert) r.cancel();
}

}  // namespace

namespace recibos {

// The comparison is exact, case and accents included, since the combo is editable and may hold
// typed text. The pointer goes into the static table, so the caller must not free it.
const FormaCartao* FormaCartaoPorTexto(const QString& texto)
{
    for (const FormaCartao& f : incFormaPagtoFormas)
        if (f.texto == texto) return &f;
    return nullptr;
}

// The last instalment is the rounded total less the others, not another division: 100.00 in 3
// gives 33.33, 33.33 and 100.00 - 66.66 = 33.34. `parcelas` must be at least 1, as it divides;
// with 1 the whole amount comes back.
double ValorParcela(double aberto, int parcelas, int i)
{
    const double parcela = core::Arredonda(aberto / parcelas, 2);
    if (i < parcelas) return parcela;
    return core::Arredonda(core::Arredonda(aberto, 2) - parcela * (parcelas - 1), 2);
}

}  // namespace recibos

// The register is both the Qt parent and the target of the rows, so it must outlive the dialog.
TIncFormaPagto::TIncFormaPagto(TControleRecibos* registro) : QDialog(registro), m_registro(registro)
{
    setObjectName(QStringLiteral("IncFormaPagto"));
    setWindowTitle(QStringLiteral("Inclusão de Parcelas"));
    setFixedSize(551, 185);

    auto* cabecalho = new QLabel(QStringLiteral("Inclusão de Formas Pagamento"), this);
    QFont negrito = cabecalho->font();
    negrito.setBold(true);
    cabecalho->setFont(negrito);
    QPalette p = cabecalho->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    cabecalho->setPalette(p);
    cabecalho->setAutoFillBackground(true);
    cabecalho->setMargin(6);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setMaxVisibleItems(15);
    for (const recibos::FormaCartao& f : incFormaPagtoFormas) ComboBox1->addItem(f.texto);
    w_Numero = new QLineEdit(this);
    w_Numero->setObjectName(QStringLiteral("w_Numero"));
    w_CV = new QLineEdit(this);
    w_CV->setObjectName(QStringLiteral("w_CV"));
    w_CV->setMaxLength(30);

    auto* campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Forma de Pagamento"), this), 0, 0);
    campos->addWidget(ComboBox1, 1, 0);
    campos->addWidget(new QLabel(QStringLiteral("nº de Parcelas"), this), 0, 1);
    campos->addWidget(w_Numero, 1, 1);
    campos->addWidget(new QLabel(QStringLiteral("CV"), this), 0, 2);
    campos->addWidget(w_CV, 1, 2);
    campos->setColumnStretch(0, 3);

    auto* rodape = new QFrame(this);
    rodape->setFrameShape(QFrame::StyledPanel);
    auto* botoes = new QHBoxLayout(rodape);
    botoes->addWidget(new QLabel(QStringLiteral("Confirmação"), rodape));
    botoes->addStretch();
    Confirmar = new QPushButton(QStringLiteral("Confirmar"), rodape);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    NaoConfirmar = new QPushButton(QStringLiteral("Cancelar"), rodape);
    NaoConfirmar->setObjectName(QStringLiteral("NaoConfirmar"));
    // A missing picture leaves the button with its text alone.
    if (ExisteFigura(QStringLiteral("Gravar.bmp"))) Confirmar->setIcon(FiguraBotao(QStringLiteral("Gravar.bmp")));
    if (ExisteFigura(QStringLiteral("Cancelar.bmp"))) NaoConfirmar->setIcon(FiguraBotao(QStringLiteral("Cancelar.bmp")));
    botoes->addWidget(Confirmar);
    botoes->addWidget(NaoConfirmar);

    auto* corpo = new QVBoxLayout(this);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->addWidget(cabecalho);
    auto* meio = new QVBoxLayout;
    meio->setContentsMargins(8, 4, 8, 4);
    meio->addLayout(campos);
    corpo->addLayout(meio);
    corpo->addStretch();
    corpo->addWidget(rodape);

    // Connected after the combo is filled, so adding the entries does not run ComboBox1Change()
    // during construction.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ComboBox1Change(); });
    // Errors that gravaParcela() throws again end in runGuarded() and not in Qt's event loop.
    connect(Confirmar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ConfirmarClick(); }); });
    connect(NaoConfirmar, &QPushButton::clicked, this, &QDialog::reject);
}

// The reset hangs on showing, not on construction, so a dialog shown a second time does not offer
// the previous card's code.
void TIncFormaPagto::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TIncFormaPagto::FormActivate()
{
    // Index -1 takes the selection away and the next line clears the editable text. The count is
    // set afterwards, so whatever the combo's change signal did to it is overwritten.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    w_Numero->setText(QStringLiteral("1"));
    w_Numero->setEnabled(true);
    w_CV->clear();
}

void TIncFormaPagto::ComboBox1Change()
{
    const recibos::FormaCartao* f = recibos::FormaCartaoPorTexto(ComboBox1->currentText());
    // A debit card is paid at once: one instalment only.
    if (f && f->debito) w_Numero->setText(QStringLiteral("1"));
    // Credit forms and texts not in the table leave the count open; going from a debit back to a
    // credit enables it again, with the 1 still in it.
    w_Numero->setEnabled(!(f && f->debito));
}

// A null `valor` leaves VALOR as the register filled it on append; credit instalments pass their
// own amount. On failure the row is cancelled first, so the dataset is not left in insert state
// for the next attempt.
bool TIncFormaPagto::gravaParcela(const recibos::FormaCartao& forma, int parcelas, int i, const double* valor)
{
    db::DataSet& r = *m_registro->Recibo;
    try {
        r.append();
        r.fieldByName(QStringLiteral("FORMAP"))->setValue(forma.texto);
        r.fieldByName(QStringLiteral("CODIGOVERIFICACAO"))->setValue(w_CV->text());
        // DATA is read from the freshly appended row and not set here, so the due date counts from
        // the date the register gave it. Three credit instalments fall due 31, 62 and 93 days
        // after it; the form's own days are then ignored.
        const QDateTime data = r.fieldByName(QStringLiteral("DATA"))->asDateTime();
        // Credit in several instalments falls due month by month.
        r.fieldByName(QStringLiteral("VENCIMENTO"))->setValue(data.addDays(parcelas == 1 || forma.debito ? forma.dias : 31 * i));
        if (valor) r.fieldByName(QStringLiteral("VALOR"))->setValue(*valor);
        m_registro->Grava();
        return true;
    } catch (const db::Abort&) {
        // The register said why; the refused row is not kept.
        incFormaPagtoSaiDaEdicao(r);
        return false;
    } catch (...) {
        // Errors other than a refusal go on to the caller, but the half-filled row must not stay
        // behind.
        incFormaPagtoSaiDaEdicao(r);
        throw;
    }
}

void TIncFormaPagto::ConfirmarClick()
{
    bool ok = false;
    // Text that is not a whole number, an empty one included, is reported before the dataset is
    // touched.
    const int n = w_Numero->text().trimmed().toInt(&ok);
    if (!ok) {
        ui::error(QStringLiteral("'%1' não é um número inteiro válido").arg(w_Numero->text()));
        return;
    }
    const recibos::FormaCartao* forma = recibos::FormaCartaoPorTexto(ComboBox1->currentText());
    db::DataSet& r = *m_registro->Recibo;
    if (forma && forma->debito) {
        // A row still being edited in the register is dropped, so the appends start from a dataset
        // at rest.
        incFormaPagtoSaiDaEdicao(r);
        for (int i = 1; i <= n; ++i)
            if (!gravaParcela(*forma, n, i, nullptr)) return;
    } else if (forma && n >= 1) {
        incFormaPagtoSaiDaEdicao(r);
        // The register puts the open amount into VALOR of a new row. A trial row is appended to
        // read it and cancelled at once. It is read a single time, before the first instalment is
        // posted, so the whole split works from the same total.
        double aberto = 0;
        try {
            r.append();
            aberto = r.fieldByName(QStringLiteral("VALOR"))->asFloat();
            r.cancel();
        } catch (const db::Abort&) {
            incFormaPagtoSaiDaEdicao(r);
            return;
        }
        // The instalments add up to what is open: the last takes the cents
        // the rounding of the others left over.
        for (int i = 1; i <= n; ++i) {
            const double parcela = recibos::ValorParcela(aberto, n, i);
            if (!gravaParcela(*forma, n, i, &parcela)) return;
        }
    }
    accept();
}
