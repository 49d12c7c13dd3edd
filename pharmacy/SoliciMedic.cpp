/*
 * Fills in and lays out the request form for a medicine outside the standard list. Documento first
 * gathers the texts: the request row, the patient and bed reached through its prescription, the
 * current user and the company data. It then builds the report from those finished strings, so no
 * query is needed during layout. The form's sections are child bands of one detail band and print
 * in the order they are added. Patient and bed also stay in public members after the call.
 */
#include "pharmacy/SoliciMedic.h"

#include <QtCore/QDate>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace {

// The city of the place and date lines of the signatures.
const char* const kSoliciMedicLocal = "Local";

}  // namespace

TSoliciMedic::TSoliciMedic(QObject* parent) : QObject(parent) {}

TSoliciMedic::~TSoliciMedic() = default;

// The argument is the INDICE of a ProdNPadrao row. SGBD() must already exist, as it is
// dereferenced at once. An unknown index still gives a form, with its request fields blank.
report::Document TSoliciMedic::Documento(int indice)
{
    using namespace report;
    TSGBD& s = *SGBD();
    // Cleared first so that a request without a patient or bed does not show those of the previous
    // call.
    w_leito.clear();
    Paciente.clear();
    QMap<QString, QString> v;
    db::Query pedido(s.Fatura, s.TransFatura);
    pedido.setSql(QStringList{QStringLiteral("select * from ProdNPadrao"), QStringLiteral("WHERE INDICE = :INDICE")});
    pedido.setParam(QStringLiteral("INDICE"), indice);
    pedido.open();
    // The map keys are the column names exactly as spelled here, and the value() calls below must
    // repeat that spelling: an unknown key returns empty text without any error.
    if (!pedido.isEmpty())
        for (const char* c : {"NOMEGEN", "NOMECOM", "FFARM", "DOSAGEM", "ACAO", "INDICACAO", "POSOLOGIA", "DURACAOTRAT", "JUSTIFICATICA", "PARECER"})
            v[QLatin1String(c)] = pedido.fieldByName(QLatin1String(c))->asString().trimmed();
    // Read before the query is closed. Without a request row it is 0, which is then used for the
    // patient search.
    const int prescricao = pedido.isEmpty() ? 0 : pedido.fieldByName(QStringLiteral("PRESCRICAO"))->asInteger();
    pedido.close();

    db::Query paciente(s.Fatura, s.TransFatura);
    // Starting from notamed with left joins, a prescription without an attendance or patient still
    // returns a row, only with null columns.
    paciente.setSql(QStringList{QStringLiteral("select paciente.a_nome, cps1.codigocps"), QStringLiteral("from notamed"),
                                QStringLiteral("left join cps1 on (cps1.codigocps = notamed.codigocps)"),
                                QStringLiteral("left join paciente on (paciente.codigopac = cps1.codigopac)"),
                                QStringLiteral("where notamed.a_notamed = :a_notamed")});
    paciente.setParam(QStringLiteral("a_notamed"), prescricao);
    paciente.open();
    if (!paciente.isEmpty()) {
        Paciente = paciente.field(0)->asString().trimmed();
        // The bed period that ended last (an open one first): its ward and bed.
        db::Query leito(s.Fatura, s.TransFatura);
        leito.setSql(QStringLiteral("SELECT FIRST 1 A.A_NOME, L.A_NOME AS A_NOME1, I.LEITO FROM INTER4 I LEFT JOIN ALAS A ON (A.A_ALA = I.A_ALA) "
                                    "LEFT JOIN LEITOS L ON (L.LEITO = I.LEITO) WHERE I.CODIGOINT = :CODIGOCPS "
                                    "ORDER BY I.DATAFIM DESC NULLS FIRST, I.HORAFIM DESC NULLS FIRST"));
        // If the prescription has no attendance this value is null. A comparison with null matches
        // no row in SQL, so the bed stays blank.
        leito.setParam(QStringLiteral("CODIGOCPS"), paciente.field(1)->value());
        leito.open();
        // Left joins let a period through without a ward or bed name, so the bed number itself is
        // tested: null or 0 leaves the text empty. Otherwise ward and bed are joined as in "Ala
        // B,204".
        if (!leito.isEmpty() && !leito.field(2)->isNull() && leito.field(2)->asInteger() != 0)
            w_leito = leito.field(0)->asString().trimmed() + QLatin1Char(',') + leito.field(1)->asString().trimmed();
    }
    paciente.close();
    QString usuario;
    {
        db::Query u(s.Fatura, s.TransFatura);
        u.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :U"));
        // The user code is kept as text; anything that is not a whole number becomes 0. If no user
        // has that code the name stays blank in the signature and the footer.
        u.setParam(QStringLiteral("U"), Sessao().UsuarioEmUso.trimmed().toInt());
        u.open();
        if (!u.isEmpty()) usuario = u.field(0)->asString().trimmed();
    }
    const relsql::Empresa empresa = relsql::leEmpresa(*s.Fatura, *s.TransFatura);

    Report r;
    r.title = QStringLiteral("Solicitação de Medicamento Não Padronizado");
    r.setPage(Paper::Letter, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font secao(QStringLiteral("Arial"), 10, true);
    const Font texto(QStringLiteral("Arial"), 10);
    const Font pequena(QStringLiteral("Arial"), 7);

    Band& topo = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 2);
    relsql::cabecalhoEmpresa(topo, L, empresa, QStringLiteral("E-mail..:"));

    // Each line is a band of its own: a long text stretches it and pushes the rest down.
    Band& det = r.addBand(BandType::Detail, 24);
    // The three title lines sit at 2, 9 and 16, each 6 high, so the last one ends at 22 inside the
    // band's 24. A fourth line would need a taller band.
    double y = 2;
    for (const char* t : {"FORMULÁRIO PARA SOLICITAÇÃO", "DE MEDICAMENTOS NÃO", "PADRONIZADOS OU DE USO RESERVADO"}) {
        det.addLabel(0, y, L, 6, QString::fromUtf8(t), Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
        y += 7;
    }
    // Each call appends a new child band, so the order of the titulo, campo and assinatura calls
    // below is the order on paper.
    const auto titulo = [&](const QString& t) { det.addChild(8).addLabel(0, 1.5, L, 6, t, secao); };
    // Prints one labelled value, or a full-width text when the label is empty. The height is a
    // minimum that autoStretch can extend; the band is 1 taller to leave a gap, so 12 gives a band
    // of 13.
    const auto campo = [&](const QString& rotulo, const QString& valor, double altura = 6) {
        Band& b = det.addChild(altura + 1);
        b.autoStretch = true;
        b.addLabel(4, 0, 50, 5, rotulo, texto);
        // With a label the value starts at 56, just past the label's end at 54, and is L - 56
        // wide; without one it starts at 4 and is L - 4 wide.
        b.addMemo(rotulo.isEmpty() ? 4 : 56, 0, L - (rotulo.isEmpty() ? 4 : 56), altura, valor).setFont(texto);
    };
    // Taken once, so both signature blocks carry the same date even if the form is built around
    // midnight.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Place and date at the top, then free space for signing down to the rule at 16, with the name
    // centred under it.
    const auto assinatura = [&](const QString& nome) {
        Band& b = det.addChild(24);
        b.addLabel(L - 120, 2, 120, 5, QLatin1String(kSoliciMedicLocal) + QStringLiteral(", ") + hoje, texto).align = Align::Right;
        b.addShape(L - 90, 16, 90, 0.3, ShapeType::HorizontalLine);
        b.addLabel(L - 90, 17, 90, 5, nome, texto).align = Align::Center;
    };
    titulo(QStringLiteral("1 - APRESENTAÇÃO"));
    campo(QStringLiteral("a) Nome Genérico "), v.value(QStringLiteral("NOMEGEN")));
    campo(QStringLiteral("b) Nome(s) Comercial(is)"), v.value(QStringLiteral("NOMECOM")));
    campo(QStringLiteral("c) Forma Farmacêutica"), v.value(QStringLiteral("FFARM")));
    campo(QStringLiteral("d) Dosagem(ns)"), v.value(QStringLiteral("DOSAGEM")));
    titulo(QStringLiteral("2 - AÇÃO FARMACOLÓGICA"));
    campo(QString(), v.value(QStringLiteral("ACAO")));
    titulo(QStringLiteral("3 - INDICAÇÃO"));
    campo(QString(), v.value(QStringLiteral("INDICACAO")));
    titulo(QStringLiteral("4 - POSOLOGIA"));
    campo(QString(), v.value(QStringLiteral("POSOLOGIA")));
    titulo(QStringLiteral("5 - DURAÇÃO PROVÁVEL DO TRATAMENTO"));
    campo(QString(), v.value(QStringLiteral("DURACAOTRAT")));
    titulo(QStringLiteral("6 - DADOS DO PACIENTE"));
    campo(QStringLiteral("a) Nome"), Paciente);
    campo(QStringLiteral("b) Enfermaria"), w_leito);
    titulo(QStringLiteral("7 - JUSTIFICATIVA"));
    // Twice the default height, so that a short or empty justification still leaves writing room.
    campo(QString(), v.value(QStringLiteral("JUSTIFICATICA")), 12);
    // The first signature carries the name of the user who prints the form, not one stored with
    // the request.
    assinatura(usuario);
    titulo(QStringLiteral("8 - PARECER DO FARMACÊUTICO"));
    campo(QString(), v.value(QStringLiteral("PARECER")), 8);
    assinatura(QStringLiteral("Proponente"));

    Band& rod = r.addBand(BandType::PageFooter, 6);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // The words are in single quotes so that their letters are not read as date or time codes. The
    // footer cells touch without overlapping: 0 to 26, 26 to 56, 56 to 80 and 80 to 150.
    rod.addSystemData(0, 1, 26, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rod.addSystemData(26, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rod.addSystemData(56, 1, 24, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rod.addLabel(80, 1, 70, 4, usuario, pequena);
    rod.addLabel(L - 50, 1, 50, 4, QStringLiteral("Tavrolin"), pequena).align = Align::Right;
    return r.layout();
}
