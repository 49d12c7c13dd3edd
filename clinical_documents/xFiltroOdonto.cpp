/*
 * Asks for a period and produces one of two dental statistics from it, on screen or on the
 * printer. The buttons all but the closing one lead to Imprime, which picks the statistics by the
 * radio button and passes on the dates as they stand at that click.
 */
#include "clinical_documents/xFiltroOdonto.h"

#include <QtCore/QDate>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xEstatisticaOdontoEspec.h"
#include "clinical_documents/xEstatisticaPelvora.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_xFiltroOdonto.h"

TFiltroOdonto::TFiltroOdonto(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFiltroOdonto>())
{
    m_ui->setupUi(this);
    w_Data1 = m_ui->w_Data1;
    w_Data2 = m_ui->w_Data2;
    OpcaoSaudeBucal = m_ui->OpcaoSaudeBucal;
    OpcaoEspecialidade = m_ui->OpcaoEspecialidade;
    // Read once, so both ends of the period come from the same day. addMonths falls back to the
    // last day of a shorter month: from 31 March the period starts on 28 February, or 29 in a leap
    // year.
    const QDate hoje = QDate::currentDate();
    w_Data1->setDate(hoje.addMonths(-1));
    w_Data2->setDate(hoje);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { Imprime(false); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { Imprime(true); }));
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &QDialog::close);
}

TFiltroOdonto::~TFiltroOdonto() = default;

void TFiltroOdonto::Imprime(bool impressora)
{
    // The oral-health statistics are the default branch, taken whenever the speciality button is
    // not checked. The print object is created at first need with the dialog as parent and kept
    // for later clicks.
    if (OpcaoEspecialidade->isChecked()) {
        if (!m_especialidade) m_especialidade = new TEstatisticaOdontoEspec(this);
        receita::mostra(m_especialidade->Documento(w_Data1->date(), w_Data2->date()), impressora);
        return;
    }
    if (!m_estatistica) m_estatistica = new TEstatisticaPelvora(this);
    receita::mostra(m_estatistica->Documento(w_Data1->date(), w_Data2->date()), impressora);
}
