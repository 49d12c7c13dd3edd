/*
 * Lays out the anaesthetist's report with one page group per bulletin. A caller chooses the
 * bulletins with PorBoletim or PorAtendimento, and Documento then opens NotaSala1, has monta build
 * the bands and runs the layout over that query. While the layout runs, each group header reads
 * its bulletin's attendance, anaesthetist and signature into Estado, and the later bands take them
 * from there through lambdas. The detail band reopens MM, so the materials printed after it belong
 * to the same bulletin. Both queries are closed at the end.
 */
#include "surgery/Ficha_RelatorioAnestesico.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>

#include "clinical_documents/ReceitaComum.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "surgery/BoletimComum.h"

// What the bands of the bulletin being printed show, read when its group starts.
struct TFicha_RelatorioAnestesico::Estado {
    boletim::Atendimento atendimento;
    // Starts at -1 so that the first group header reads its attendance even when CODIGOINT is
    // empty, which converts to 0.
    int atendimentoLido = -1;
    boletim::Profissional anestesista;
    QImage assinatura;
};

TFicha_RelatorioAnestesico::TFicha_RelatorioAnestesico(QObject* parent)
    : QObject(parent), m_relatorio(std::make_unique<report::Report>()), m_estado(std::make_unique<Estado>())
{
    NotaSala1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    NotaSala1->setSql(boletim::sqlNotaSala());
    MM = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // Lines of one material are added up: quantities 2 and 3 of the same code print as one line of
    // 5. The LEFT JOIN keeps a material whose code is not in MATMED, with an empty name.
    MM->setSql(QStringList{QStringLiteral("SELECT Inter32.CODIGOMM, Matmed.A_NOME, SUM(Inter32.QUANTIDADE) AS QUANTIDADE"),
                           QStringLiteral("FROM INTER32 Inter32 LEFT JOIN MATMED Matmed ON (Matmed.CODIGOMM = Inter32.CODIGOMM)"),
                           QStringLiteral("WHERE Inter32.CODIGOINT = :CODIGOINT AND Inter32.TRATAMENTO = :TRATAMENTO"),
                           QStringLiteral("GROUP BY Inter32.CODIGOMM, Matmed.A_NOME"), QStringLiteral("ORDER BY Matmed.A_NOME")});
}

// Defined here because unique_ptr needs the complete Report and Estado to delete them, and the
// header only declares both.
TFicha_RelatorioAnestesico::~TFicha_RelatorioAnestesico() = default;

void TFicha_RelatorioAnestesico::PorBoletim(int numero) { boletim::porBoletim(NotaSala1, numero); }

void TFicha_RelatorioAnestesico::PorAtendimento(int codigocps) { boletim::porAtendimento(NotaSala1, codigocps); }

report::Document TFicha_RelatorioAnestesico::Documento()
{
    // A query that is already open is used as it stands, from its first row.
    if (!NotaSala1->active()) NotaSala1->open();
    NotaSala1->first();
    report::Document doc;
    if (!NotaSala1->isEmpty()) {
        *m_estado = Estado();
        // Read ahead of monta, which needs the company for the page header. atendimentoLido stays
        // at -1, so the first group header still does its own read.
        m_estado->atendimento = boletim::leAtendimento(receita::campo(NotaSala1, "CODIGOINT").toInt());
        // monta adds bands to the report, so a second print on the old object would carry every
        // band twice.
        m_relatorio = std::make_unique<report::Report>();
        monta();
        doc = m_relatorio->layout();
    }
    // Reached with or without bulletins. The layout is finished by now, and the next Documento
    // opens NotaSala1 again and sees current data.
    MM->close();
    NotaSala1->close();
    return doc;
}

void TFicha_RelatorioAnestesico::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    db::Query* n = NotaSala1;
    r.title = QStringLiteral("Relatório Médico Anestésico");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(n);
    // A4 is 210 mm wide, so two side margins of 10 leave 190. The columns below are placed against
    // this width.
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 8, true);
    const Font val(QStringLiteral("Arial"), 9);

    boletim::cabecalho(r.addBand(BandType::PageHeader, boletim::kAlturaCabecalho), L, m_estado->atendimento.empresa, r.title);

    // ---- the bulletin: patient, number, treatment
    Band& cab = r.addGroupHeader(11, QStringLiteral("NUMERO"));
    cab.forceNewPage = true;
    // Runs as each group starts, before the bands that show these values. Consecutive bulletins of
    // one attendance share a single read of it, but the anaesthetist is read for each bulletin
    // because he may differ.
    cab.beforePrint = [this, n](Band&) {
        Estado& e = *m_estado;
        const int cps = receita::campo(n, "CODIGOINT").toInt();
        if (e.atendimentoLido != cps) {
            e.atendimento = boletim::leAtendimento(cps);
            e.atendimentoLido = cps;
        }
        const QVariant anest = n->fieldByName(QStringLiteral("ANESTESISTA"))->value();
        e.anestesista = boletim::leProfissional(anest);
        // Assigned for every bulletin, so one without a picture does not inherit the previous
        // signature.
        e.assinatura = Assinatura ? boletim::imagemMedico(anest, QStringLiteral("ASSINATURA")) : QImage();
        return true;
    };
    cab.addLabel(0, 0, 12, 4.5, QStringLiteral("Nome:"), rot);
    cab.addExpression(12, 0, 110, 4.5, [this] { return m_estado->atendimento.paciente; }).setFont(val);
    cab.addLabel(125, 0, 20, 4.5, QStringLiteral("Prontuário"), rot);
    cab.addDbText(145, 0, 25, 4.5, QStringLiteral("NUMERO")).setFont(val);
    cab.addLabel(0, 5, 20, 4.5, QStringLiteral("Tratamento:"), rot);
    cab.addDbText(20, 5, L - 20, 4.5, QStringLiteral("NOME")).setFont(val);
    cab.addShape(0, 10.5, L, 0.3, ShapeType::HorizontalLine);

    // ---- date, duration, kind of anaesthesia and the anaesthetist's text
    Band& det = r.addBand(BandType::Detail, 17);
    // The summary starts at 8 in a band 17 high, so a long text needs the band to grow.
    det.autoStretch = true;
    // The materials band below walks MM, so its rows must be this bulletin's before that band is
    // reached.
    det.beforePrint = [this, n](Band&) {
        // The account's materials of this bulletin's attendance and treatment.
        MM->close();
        MM->setParam(QStringLiteral("CODIGOINT"), n->fieldByName(QStringLiteral("CODIGOINT"))->value());
        MM->setParam(QStringLiteral("TRATAMENTO"), n->fieldByName(QStringLiteral("TRATAMENTO"))->value());
        MM->open();
        return true;
    };
    det.addLabel(0, 1, 20, 4.5, QStringLiteral("Data e Hora"), rot);
    det.addExpression(20, 1, 40, 4.5, [n] {
        db::Field* f = n->fieldByName(QStringLiteral("DATA"));
        return f->isNull() ? QString() : f->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    }).setFont(val);
    det.addLabel(65, 1, 17, 4.5, QStringLiteral("Duração:"), rot);
    det.addExpression(82, 1, 25, 4.5, [n] {
        // The duration is that of the anaesthesia, not of the surgery.
        return boletim::duracao(n->fieldByName(QStringLiteral("INICIOANEST"))->asDateTime(),
                                n->fieldByName(QStringLiteral("FINALANEST"))->asDateTime());
    }).setFont(val);
    det.addLabel(110, 1, 18, 4.5, QStringLiteral("Anestesia:"), rot);
    det.addExpression(128, 1, L - 128, 4.5, [n] { return boletim::anestesiaAnestesista(receita::campo(n, "TIPOANEST")); }).setFont(val);
    det.addRichText(0, 8, L, 8, [n] { return boletim::html(receita::campo(n, "RESUMOANEST")); });

    // ---- the materials and medicines, when there are any
    Band& mm = r.addSubDetail(4.5, MM);
    mm.addDbText(0, 0, 20, 4.5, QStringLiteral("CODIGOMM"), MM).setFont(val);
    mm.addDbText(22, 0, L - 45, 4.5, QStringLiteral("A_NOME"), MM).setFont(val);
    mm.addDbText(L - 20, 0, 20, 4.5, QStringLiteral("QUANTIDADE"), MM).setFont(val).setAlign(Align::Right);
    Band& mmCab = r.addSubDetailHeader(mm, 12);
    mmCab.addLabel(0, 1, L, 5, QStringLiteral("Materiais e Medicamentos Utilizados para Cirurgia"), Font(QStringLiteral("Arial"), 9, true));
    mmCab.addLabel(0, 7, 20, 4.5, QStringLiteral("Código"), rot);
    mmCab.addLabel(22, 7, L - 45, 4.5, QStringLiteral("Descrição"), rot);
    mmCab.addLabel(L - 20, 7, 20, 4.5, QStringLiteral("Qtde"), rot).align = Align::Right;

    // ---- the anaesthetist's signature
    Band& ass = r.addGroupFooter(cab, 36);
    // Name and CRM are lambdas because the anaesthetist changes from one group to the next, after
    // the band has been built.
    ImageItem& img = boletim::assinatura(ass, L, [this] { return m_estado->anestesista.nome; }, [this] { return m_estado->anestesista.linhaCrm(); });
    ass.beforePrint = [this, i = &img](Band&) {
        i->image = m_estado->assinatura;
        // Without a picture only the image is hidden; the band still prints.
        i->visible = !m_estado->assinatura.isNull();
        return true;
    };

    boletim::rodape(r, L, QStringLiteral("Ficha_RelatorioAnestesico"));
}
