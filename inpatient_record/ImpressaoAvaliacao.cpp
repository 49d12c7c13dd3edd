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
    const char* parametro;
    int tipo;
    const char* nome;
} kImpAvalEscalas[] = {{"NEWSBLOQUEIO", 12, "NEWS"},   {"BARTHELBLOQUEIO", 11, "BARTHEL"}, {"FUFULINBLOQUEIO", 10, "FUFULIN"},
                       {"MADDOXBLOQUEIO", 7, "MADDOX"}, {"NIXBLOQUEIO", 6, "NIX"},          {"MORSEBLOQUEIO", 9, "MORSE"},
                       {"RAMSAYBLOQUEIO", 2, "RAMSAY"}, {"GLASGOWBLOQUEIO", 3, "GLASGOW"}, {"RASSBLOQUEIO", 1, "RASS"}};

QString impAvalCampo(db::Query* q, const char* nome)
{
    if (!q->active() || q->isEmpty()) return {};
    const db::Field* f = q->findField(QLatin1String(nome));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// One section of the checklist as the sheet prints it: the ticked flags,
// the chosen option of each group and the texts written.
QString impAvalSecao(const avaliacaoenf::Secao& s, db::Query* q)
{
    QStringList partes;
    QString caixa;
    QStringList daCaixa;
    for (int i = 0; i < s.quantos; ++i) {
        const avaliacaoenf::Item& it = s.itens[i];
        if (it.tipo == 'B') {
            caixa = QString::fromUtf8(it.rotulo);
            daCaixa.clear();
            continue;
        }
        if (it.tipo == 'E') {
            if (!daCaixa.isEmpty()) partes << caixa + QStringLiteral(": ") + daCaixa.join(QStringLiteral(", "));
            caixa.clear();
            continue;
        }
        const QString valor = impAvalCampo(q, it.campo);
        QString texto;
        if (it.tipo == 'F' && valor == QLatin1String("S")) texto = QString::fromUtf8(it.rotulo);
        if (it.tipo == 'T' && !valor.isEmpty()) texto = QString::fromUtf8(it.rotulo) + QStringLiteral(": ") + valor;
        if (it.tipo == 'G' && !valor.isEmpty())
            for (const QString& o : QString::fromUtf8(it.opcoes).split(QLatin1Char('|')))
                if (o.section(QLatin1Char('='), 0, 0) == valor) texto = QString::fromUtf8(it.rotulo) + QStringLiteral(": ") + o.section(QLatin1Char('='), 1);
        if (texto.isEmpty()) continue;
        if (!caixa.isEmpty()) daCaixa << texto;
        else partes << texto;
    }
    return partes.isEmpty() ? QStringLiteral("-") : partes.join(QStringLiteral("; "));
}

}  // namespace

namespace impressaoavaliacao {

QString EscalaQueFalta(int cps, const QDate& dia)
{
    for (const auto& e : kImpAvalEscalas) {
        if (LeParametro(QLatin1String(e.parametro)) != QLatin1String("S")) continue;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT FIRST 1 1 FROM PROTOCOLOSMEDICOS WHERE TIPO = :TIPO AND CODIGOCPS = :CODIGOCPS AND DATA >= :DE AND DATA < :ATE"));
        q.setParam(QStringLiteral("TIPO"), e.tipo);
        q.setParam(QStringLiteral("CODIGOCPS"), cps);
        q.setParam(QStringLiteral("DE"), QDateTime(dia, QTime(0, 0)));
        q.setParam(QStringLiteral("ATE"), QDateTime(dia.addDays(1), QTime(0, 0)));
        q.open();
        if (q.isEmpty()) return QStringLiteral("Não pode Imprimir antes de preencher a escala de %1!").arg(QLatin1String(e.nome));
    }
    return {};
}

QString Titulo(int cps, int indice)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 INDICE FROM AVALIACAOENF WHERE CODIGOCPS = :CODIGOCPS ORDER BY DATAHORA"));
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    q.open();
    if (q.isEmpty() || q.field(0)->asInteger() == indice) return QStringLiteral("Admissão de Enfermagem");
    return QStringLiteral("Evolução de Enfermagem");
}

TFicha_AvaliacaoEnf::TFicha_AvaliacaoEnf(bool verso)
    : m_evol(std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura)), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    m_evol->setSql(QStringList{QStringLiteral("SELECT A.*, C.CODIGOPAC, P.A_NOME AS PACIENTE, P.NASC, U.A_NOME AS AUTOR FROM AVALIACAOENF A"),
                               QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = A.CODIGOCPS) INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
                               QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = A.USER1)"), QStringLiteral("WHERE A.INDICE = :INDICE")});
    Report& r = *m_relatorio;
    r.title = verso ? QStringLiteral("Avaliação de Enfermagem (verso)") : QStringLiteral("Avaliação de Enfermagem");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(m_evol.get());
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    db::Query* q = m_evol.get();

    Band& tit = r.addBand(BandType::Title, 24);
    tit.addExpression(0, 0, L, 8, [this] { return w_Titulo; }).setFont(Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    tit.addLabel(0, 10, 22, 5, QStringLiteral("Atendimento:"), negrito);
    tit.addExpression(22, 10, 22, 5, [q] { return impAvalCampo(q, "CODIGOCPS"); }).font = normal;
    tit.addLabel(46, 10, 18, 5, QStringLiteral("Paciente:"), negrito);
    tit.addExpression(64, 10, L - 64, 5, [q] { return impAvalCampo(q, "PACIENTE"); }).font = normal;
    tit.addLabel(0, 16, 22, 5, QStringLiteral("Data/Hora:"), negrito);
    tit.addExpression(22, 16, 40, 5, [q] {
        const db::Field* f = q->active() && !q->isEmpty() ? q->findField(QStringLiteral("DATAHORA")) : nullptr;
        return f && !f->isNull() ? f->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
    }).font = normal;
    tit.addLabel(64, 16, 24, 5, QStringLiteral("Enfermeiro(a):"), negrito);
    tit.addExpression(88, 16, L - 88, 5, [q] { return impAvalCampo(q, "AUTOR"); }).font = normal;
    tit.addShape(0, 22.5, L, 0.3, ShapeType::HorizontalLine);

    // The sections of this side, one after another (front: the first half).
    const int n = avaliacaoenf::quantasSecoes();
    const int de = verso ? (n + 1) / 2 : 0, ate = verso ? n : (n + 1) / 2;
    Band* anterior = &r.addBand(BandType::Detail, 1);
    for (int i = de; i < ate; ++i) {
        const avaliacaoenf::Secao* s = &avaliacaoenf::secoes()[i];
        Band& b = anterior->addChild(14);
        b.autoStretch = true;
        b.addLabel(0, 1, L, 5, QString::fromUtf8(s->titulo), negrito).background = QColor(220, 220, 220);
        b.addMemo(2, 7, L - 4, 5, [s, q] { return impAvalSecao(*s, q); }).font = normal;
        anterior = &b;
    }
    Band& rod = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    rod.addSystemData(0, 1, 40, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rod.addLabel(L - 50, 1, 50, 4, verso ? QStringLiteral("Ficha_AvaliacaoEnf1") : QStringLiteral("Ficha_AvaliacaoEnf"), pequena).align =
        Align::Right;
}

TFicha_AvaliacaoEnf::~TFicha_AvaliacaoEnf() = default;

}  // namespace impressaoavaliacao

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
    if (!av->active() || av->isEmpty() || regra::campo(av, "INDICE")->isNull()) return ui::information(QStringLiteral("Nada a imprimir"));
    const int indice = regra::inteiro(av, "INDICE");
    const QString falta = impressaoavaliacao::EscalaQueFalta(numero.toInt(), regra::campo(av, "DATAHORA")->asDateTime().date());
    if (!falta.isEmpty()) return ui::information(falta);
    if (!m_frente) m_frente = std::make_unique<impressaoavaliacao::TFicha_AvaliacaoEnf>(false);
    if (!m_verso) m_verso = std::make_unique<impressaoavaliacao::TFicha_AvaliacaoEnf>(true);
    const QString titulo = impressaoavaliacao::Titulo(regra::inteiro(av, "CODIGOCPS"), indice);
    // A signing run writes the front sheet alone for the signing service.
    if (BitBtn5->property("tag").toInt() == 7) {
        m_frente->w_Titulo = titulo;
        m_frente->Evol()->close();
        m_frente->Evol()->setParam(QStringLiteral("INDICE"), indice);
        m_frente->Evol()->open();
        impressaoevolucao::ExportaParaAssinar(regra::inteiro(av, "CODIGOCPS"), m_frente->QuickRep().layout(),
                                              QStringLiteral("avaliacaoenfermagem_") + QString::number(indice) + QStringLiteral(".pdf"));
    }
    report::Composite composta;
    composta.title = QStringLiteral("Avaliação de Enfermagem");
    for (auto* f : {m_frente.get(), m_verso.get()}) {
        f->w_Titulo = titulo;
        f->Evol()->close();
        f->Evol()->setParam(QStringLiteral("INDICE"), indice);
        f->Evol()->open();
        composta.add(f->QuickRep());
    }
    saida(composta.layout(), CheckBox16->isChecked());
}
