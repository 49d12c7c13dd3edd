/*
 * Turns a typed start and end and a charging type into a quantity, which the caller reads after
 * the dialog is accepted. The calculation itself is left to quantidadePorHorario.
 */
#include "exams/InsGaso.h"

#include <QtCore/QDate>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_InsGaso.h"

namespace {

// dd/mm/yyyy hh:mm as typed; invalid when a part is missing.
QDateTime insGasoMomento(const QString& texto) { return QDateTime::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy HH:mm")); }

}  // namespace

TInsGaso::TInsGaso(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::InsGaso>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("InsGaso"));
    // The start on today, its hour left to type.
    m_ui->w_Inicio->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The date alone does not match the expected format, so BitBtn1 refuses the start until an
    // hour is added.
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TInsGaso::~TInsGaso() = default;

notaexame::Cobranca TInsGaso::cobranca() const
{
    if (m_ui->TipoSeis->isChecked()) return notaexame::Cobranca::SeisHoras;
    if (m_ui->TipoDoze->isChecked()) return notaexame::Cobranca::DozeHoras;
    if (m_ui->TipoDiario->isChecked()) return notaexame::Cobranca::Diaria;
    // Hourly charging is the fallback when none of the three other buttons is checked.
    return notaexame::Cobranca::Hora;
}

void TInsGaso::BitBtn1Click()
{
    const QDateTime inicio = insGasoMomento(m_ui->w_Inicio->text());
    const QDateTime fim = insGasoMomento(m_ui->w_Final->text());
    // The start is checked before the end, and only the first invalid one is reported and focused.
    for (const auto& [momento, campo] : {std::pair{inicio, m_ui->w_Inicio}, std::pair{fim, m_ui->w_Final}}) {
        if (momento.isValid()) continue;
        ui::error(QStringLiteral("'%1' não é uma data/hora válida").arg(campo->text()));
        campo->setFocus();
        return;
    }
    // Replaced on each accepted run only. After a cancel the earlier value is still there, so read
    // it only on Accepted.
    m_quantidade = notaexame::quantidadePorHorario(inicio, fim, cobranca());
    accept();
}
