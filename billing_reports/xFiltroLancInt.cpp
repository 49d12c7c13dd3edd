/*
 * Narrows the two item datasets of the inpatient account to a date range by rewriting one line of
 * their SQL, and undoes it by putting the plain key condition back. The dialog only collects the
 * two dates; its activate and cancel buttons both end in the same helper, which reopens the
 * datasets. The restriction lives in the datasets, not in the dialog, so it stays in force after
 * the dialog closes.
 */
#include "billing_reports/xFiltroLancInt.h"

#include <QtCore/QDateTime>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "core/Datas.h"
#include "data/DadosInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_xFiltroLancInt.h"

namespace {

// The key line of both item datasets is their fifth select line.
constexpr int filtroLancLinhaChave = 4;

void filtroLancAplica(const QString& chaveProc, const QString& chaveMat, const QVariant& de, const QVariant& ate)
{
    // Both datasets are detached from their controls before either is closed, so the screen does
    // not follow the close and reopen.
    DadosInternacao()->Inter3->disableControls();
    DadosInternacao()->Inter32->disableControls();
    // Runs on an exception too; without it a failed open would leave the account page's controls
    // detached.
    const auto volta = qScopeGuard([] {
        DadosInternacao()->Inter3->enableControls();
        DadosInternacao()->Inter32->enableControls();
    });
    for (auto [ds, chave] : {std::pair{DadosInternacao()->Inter3, chaveProc}, std::pair{DadosInternacao()->Inter32, chaveMat}}) {
        ds->close();
        // The line is replaced whole, so the new text must repeat the account and treatment keys;
        // leaving them out would list the items of other admissions.
        ds->setSqlLine(filtroLancLinhaChave, chave);
        ds->setParam(QStringLiteral("FILTRODE"), de);
        ds->setParam(QStringLiteral("FILTROATE"), ate);
        ds->open();
    }
}

}  // namespace

void FiltraLancamentosInternacao(const QDate& de, const QDate& ate)
{
    filtroLancAplica(QStringLiteral("WHERE CODIGOINT=:CODIGOINT AND TRATAMENTO=:TRATAMENTO AND Inter3.A_DATA >= :FILTRODE and "
                                    "Inter3.A_DATA <= :FILTROATE"),
                     QStringLiteral("WHERE inter32.CODIGOINT=:CODIGOINT AND inter32.TRATAMENTO=:TRATAMENTO AND Inter32.A_DATA >= "
                                    ":FILTRODE and Inter32.A_DATA <= :FILTROATE"),
                     QDateTime(de, QTime(0, 0)), QDateTime(ate, QTime(0, 0)));
}

void LiberaLancamentosInternacao()
{
    // These conditions name neither date parameter, so the null dates passed along restrict
    // nothing.
    filtroLancAplica(QStringLiteral("WHERE CODIGOINT = :CODIGOINT AND TRATAMENTO = :TRATAMENTO"),
                     QStringLiteral("WHERE inter32.CODIGOINT=:CODIGOINT AND inter32.TRATAMENTO=:TRATAMENTO"), QVariant(), QVariant());
}

TFiltroLanc::TFiltroLanc(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::FiltroLanc>())
{
    m_ui->setupUi(this);
    w_Data1 = m_ui->w_Data1;
    w_Data2 = m_ui->w_Data2;
    w_Intervalo = m_ui->w_Intervalo;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    BitBtn3 = m_ui->BitBtn3;
    for (QDateEdit* e : {w_Data1, w_Data2}) e->setDateRange(QDate(2001, 1, 1), QDate(2050, 12, 31));
    w_Intervalo->addItems({QStringLiteral("Hoje"), QStringLiteral("Ontem"), QStringLiteral("Ultimos 7 dias"), QStringLiteral("Mês atual"),
                           QStringLiteral("Ultimo Mês"), QStringLiteral("Ultimos 30 dias")});
    w_Intervalo->setCurrentIndex(0);
    // activated is emitted for a user's choice, not for setCurrentIndex, so the preset above does
    // not run the handler.
    connect(w_Intervalo, &QComboBox::activated, this, ui::guarded([this] { w_IntervaloChange(); }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { AtivarClick(); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { CancelarClick(); }));
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

TFiltroLanc::~TFiltroLanc() = default;

void TFiltroLanc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Runs on every show, so a range typed earlier is not offered again.
void TFiltroLanc::FormActivate()
{
    w_Data1->setDate(QDate::currentDate());
    w_Data2->setDate(QDate::currentDate());
}

void TFiltroLanc::w_IntervaloChange()
{
    // The index is the contract with core: the captions' order in the constructor must match the
    // period numbers, for example 1 for "Ontem".
    const int i = w_Intervalo->currentIndex();
    w_Data1->setDate(core::DataInicialPeriodo(i));
    w_Data2->setDate(core::DataFinalPeriodo(i));
}

void TFiltroLanc::AtivarClick()
{
    FiltraLancamentosInternacao(w_Data1->date(), w_Data2->date());
    accept();
}

void TFiltroLanc::CancelarClick()
{
    LiberaLancamentosInternacao();
    accept();
}
