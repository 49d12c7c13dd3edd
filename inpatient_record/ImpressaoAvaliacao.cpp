/*
 * Puts a print button and a direct-print checkbox on the assessment page and turns the page's
 * current record into one document of two sheets. A click checks the attendance number, the record
 * and the required scales in that order, and the first check that fails ends the run before a
 * sheet is built. Title and INDICE are then set on both sheets, whose documents are joined and
 * handed to saida, which previews or prints. The two free functions hold the database lookups and
 * keep no state between calls.
 */
#include "inpatient_record/ImpressaoAvaliacao.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>

#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient_record/AvaliacaoEnf.h"
#include "inpatient_record/AvaliacaoEnfItens.h"
#include "inpatient_record/ImpressaoEvolucao.h"
#include "nursing/Ficha_AvaliacaoEnf.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// The scales an installation may require before the assessment prints, in the order they are checked.
const struct {
    // Parameter that makes the scale required when its value is "S".
    const char* parametro;
    // Value matched against PROTOCOLOSMEDICOS.TIPO.
    int tipo;
    // Scale name placed in the message to the user.
    const char* nome;
} kImpAvalEscalas[] = {{"NEWSBLOQUEIO", 12, "NEWS"},   {"BARTHELBLOQUEIO", 11, "BARTHEL"}, {"FUFULINBLOQUEIO", 10, "FUFULIN"},
                       {"MADDOXBLOQUEIO", 7, "MADDOX"}, {"NIXBLOQUEIO", 6, "NIX"},          {"MORSEBLOQUEIO", 9, "MORSE"},
                       {"RAMSAYBLOQUEIO", 2, "RAMSAY"}, {"GLASGOWBLOQUEIO", 3, "GLASGOW"}, {"RASSBLOQUEIO", 1, "RASS"}};

}  // namespace

namespace impressaoavaliacao {

// Walks the table in order and stops at the first required scale with no row, so a user missing
// several scales learns of them one print attempt at a time.
QString EscalaQueFalta(int cps, const QDate& dia)
{
    for (const auto& e : kImpAvalEscalas) {
        // A scale that is not required costs no query.
        if (LeParametro(QLatin1String(e.parametro)) != QLatin1String("S")) continue;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT FIRST 1 1 FROM PROTOCOLOSMEDICOS WHERE TIPO = :TIPO AND CODIGOCPS = :CODIGOCPS AND DATA >= :DE AND DATA < :ATE"));
        q.setParam(QStringLiteral("TIPO"), e.tipo);
        q.setParam(QStringLiteral("CODIGOCPS"), cps);
        // The day is a half-open range: for the 5th it runs from the 5th 00:00 up to but excluding
        // the 6th 00:00, so a row at 23:59:59 counts and one at the next midnight does not.
        q.setParam(QStringLiteral("DE"), QDateTime(dia, QTime(0, 0)));
        q.setParam(QStringLiteral("ATE"), QDateTime(dia.addDays(1), QTime(0, 0)));
        q.open();
        if (q.isEmpty()) return QStringLiteral("Não pode Imprimir antes de preencher a escala de %1!").arg(QLatin1String(e.nome));
    }
    return {};
}

// Compares indice with the attendance's earliest assessment by DATAHORA, not by lowest INDICE. If
// the earliest is 40, then 40 is titled as admission and 57 as evolution; an attendance with no
// rows also gets the admission title.
QString Titulo(int cps, int indice)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 INDICE FROM AVALIACAOENF WHERE CODIGOCPS = :CODIGOCPS ORDER BY DATAHORA"));
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    q.open();
    if (q.isEmpty() || q.field(0)->asInteger() == indice) return QStringLiteral("Admissão de Enfermagem");
    return QStringLiteral("Evolução de Enfermagem");
}

}  // namespace impressaoavaliacao

// The page is the QObject parent, so it owns this object and the two widgets. The tool row is
// looked up by name, so it must already exist when this runs.
TImpressaoAvaliacao::TImpressaoAvaliacao(TAvaliacaoEnf* pagina, std::function<QString()> atendimento)
    : QObject(pagina), m_pagina(pagina), m_atendimento(std::move(atendimento))
{
    setObjectName(QStringLiteral("ImpressaoAvaliacao"));
    BitBtn5 = new QPushButton(QStringLiteral("Imprimir"), pagina);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    BitBtn5->setToolTip(QStringLiteral("Impressão da Evolução"));
    CheckBox16 = new QCheckBox(pagina);
    CheckBox16->setObjectName(QStringLiteral("CheckBox16"));
    CheckBox16->setToolTip(QStringLiteral("Direto p/ Impressora"));
    CheckBox16->setText(QStringLiteral("Direto"));
    // Beside the page's authorship button when its row is there, else on a row of its own.
    if (auto* linha = pagina->findChild<QHBoxLayout*>(QStringLiteral("LinhaFerramentasAvaliacao"))) {
        linha->insertWidget(1, BitBtn5);
        linha->insertWidget(2, CheckBox16);
    } else if (auto* caixa = qobject_cast<QBoxLayout*>(pagina->layout())) {
        auto* nova = new QHBoxLayout;
        nova->addStretch();
        nova->addWidget(BitBtn5);
        nova->addWidget(CheckBox16);
        caixa->insertLayout(0, nova);
    }
    connect(BitBtn5, &QPushButton::clicked, this, ui::guarded([this] { BitBtn4Click(); }));
    // Default output; the lambda reads m_pagina through this at call time. A failed print is
    // reported with the printer's own error text, while preview ignores erro.
    saida = [this](const report::Document& doc, bool direto) {
        if (!direto) return report::preview(doc, m_pagina);
        QString erro;
        if (!report::print(doc, report::PrintOptions{}, &erro)) ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
    };
}

TImpressaoAvaliacao::~TImpressaoAvaliacao() = default;

void TImpressaoAvaliacao::BitBtn4Click()
{
    const QString numero = m_atendimento().trimmed();
    if (numero.isEmpty()) return;
    db::DataSet* av = m_pagina->AvaliacaoEnf;
    // The tests run left to right: the field is read only once the dataset is known to be open and
    // to have a row.
    if (!av->active() || av->isEmpty() || regra::campo(av, "INDICE")->isNull()) return ui::information(QStringLiteral("Nada a imprimir"));
    const int indice = regra::inteiro(av, "INDICE");
    // The scales are looked up for the day of the assessment's DATAHORA, not for today, so
    // reprinting an old assessment depends on that day's scales.
    const QString falta = impressaoavaliacao::EscalaQueFalta(numero.toInt(), regra::campo(av, "DATAHORA")->asDateTime().date());
    if (!falta.isEmpty()) return ui::information(falta);
    // The sheets are created on the first print that passes the checks and reused afterwards, so
    // title and INDICE must be set again on each run.
    if (!m_frente) m_frente = new TFicha_AvaliacaoEnf(this);
    if (!m_verso) m_verso = new TFicha_AvaliacaoEnf1(this);
    const QString titulo = impressaoavaliacao::Titulo(regra::inteiro(av, "CODIGOCPS"), indice);
    for (fichaavaliacao::FichaAvaliacao* f : {static_cast<fichaavaliacao::FichaAvaliacao*>(m_frente), static_cast<fichaavaliacao::FichaAvaliacao*>(m_verso)}) {
        f->w_Titulo = titulo;
        f->Evol->setParam(QStringLiteral("INDICE"), indice);
    }
    // A signing run writes the front sheet alone for the signing service.
    if (BitBtn5->property("tag").toInt() == 7)
        impressaoevolucao::ExportaParaAssinar(regra::inteiro(av, "CODIGOCPS"), m_frente->Documento(),
                                              QStringLiteral("avaliacaoenfermagem_") + QString::number(indice) + QStringLiteral(".pdf"));
    // Front then back, always together.
    report::Document doc = m_frente->Documento();
    // The signing export above does not end the run; the joined sheets still go to saida.
    doc.append(m_verso->Documento());
    saida(doc, CheckBox16->isChecked());
}
