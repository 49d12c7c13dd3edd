/*
 * Lays out a professional's notes on one attendance, with the anamnesis and the evolution stored
 * as rich text. The constructor builds the bands once; their expressions read the shared datasets
 * and Query1 when the layout runs, so one object can print different records. Documento keeps the
 * order this needs: Prepara moves the shared patient and insurer to the attendance and reopens
 * Query1, the layout reads them, and Termina closes the query. NUMERO has to be set on Query1
 * before that.
 */
#include "clinical_documents/Ficha_CPSMed4.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QTextDocument>

#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

// A column of a shared dataset's current row, formatted when it is a moment.
QString ficha4Campo(db::Query* ds, const char* nome, const char* formato = nullptr)
{
    // A closed or empty dataset, an unknown column and a null value all give an empty text, so the
    // line prints its label alone.
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : core::TextoImpresso(f->fieldName(), f->asString().trimmed());
}

// The stored rich text as the report's rich-text item takes it.
QString ficha4Html(db::Query* ds, const char* nome)
{
    const QString rtf = ficha4Campo(ds, nome);
    // An empty QTextDocument still produces HTML markup, so a blank column returns early to keep
    // the item really empty.
    if (rtf.isEmpty()) return {};
    QTextDocument doc;
    text::rtfToDocument(rtf, &doc);
    return doc.toHtml();
}

}  // namespace

TFicha_CPSMed4::TFicha_CPSMed4(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    // Being a child of this object, it is deleted by the QObject base after m_relatorio is gone,
    // so the report does not outlive the dataset it points to.
    Query1 = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Query1->setSql(QStringList{QStringLiteral("SELECT ANAMENESE, EVOLUCAO"), QStringLiteral("from CPSAMEV"),
                               QStringLiteral("WHERE NUMERO =:NUMERO"), QStringLiteral("ORDER BY MEDICO"), QStringLiteral("ASC")});

    Report& r = *m_relatorio;
    r.title = QStringLiteral("Prontuário Médico");
    r.setPage(Paper::A4, Orientation::Portrait, {12, 10, 12, 10});
    r.setDataSet(Query1);
    const double largura = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);
    // The expressions below keep copies of these pointers and read the current row at layout time.
    // The rows may change between prints; the query objects must stay the same.
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* paciente = DadosPacientes()->Paciente;
    db::Query* convenio = DadosConvenios()->Convenio;

    Band& cab = r.addBand(BandType::PageHeader, 16);
    cab.addExpression(0, 0, largura, 6, [] { return ficha4Campo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"); }).font =
        Font(QStringLiteral("Arial"), 11, true);
    Item& titulo = cab.addLabel(0, 7, largura, 7, QStringLiteral("Prontuário Médico"), Font(QStringLiteral("Arial"), 14, true));
    titulo.align = Align::Center;
    cab.addShape(0, 15, largura, 0.3, ShapeType::HorizontalLine);

    Band& topo = r.addBand(BandType::Title, 28);
    // Called inside this constructor only, so it may hold topo by reference. The texts handed to
    // it live on in the report and must capture by value.
    const auto linha = [&topo, normal](double x, double y, double w, std::function<QString()> texto) {
        topo.addExpression(x, y, w, 5, std::move(texto)).font = normal;
    };
    linha(0, 1, 60, [cps] { return QStringLiteral("Atendimento: ") + ficha4Campo(cps, "CODIGOCPS"); });
    linha(62, 1, 50, [cps] { return QStringLiteral("Data: ") + ficha4Campo(cps, "A_DATAFAT", "dd/MM/yyyy"); });
    linha(114, 1, largura - 114, [cps] { return QStringLiteral("Hora: ") + ficha4Campo(cps, "A_HORA", "hh:mm"); });
    linha(0, 19, 60, [cps] { return QStringLiteral("Data de Saida: ") + ficha4Campo(cps, "DATASAIDA", "dd/MM/yyyy"); });
    linha(62, 19, 50, [cps] { return QStringLiteral("Hora de Saida: ") + ficha4Campo(cps, "HORASAIDA", "hh:mm"); });
    linha(0, 7, 112, [paciente] { return QStringLiteral("Paciente: ") + ficha4Campo(paciente, "A_NOME"); });
    linha(114, 7, largura - 114, [paciente] { return QStringLiteral("Nascimento: ") + ficha4Campo(paciente, "NASC", "dd/MM/yyyy"); });
    // With a CPF the line reads like "Documento: 123  CPF: 456"; without one the second label goes
    // too.
    linha(0, 13, 112, [paciente] {
        const QString cpf = ficha4Campo(paciente, "A_CPF");
        return QStringLiteral("Documento: ") + ficha4Campo(paciente, "IDENTIDADE") +
               (cpf.isEmpty() ? QString() : QStringLiteral("  CPF: ") + cpf);
    });
    linha(114, 13, largura - 114, [convenio] { return QStringLiteral("Convênio: ") + ficha4Campo(convenio, "A_NOME"); });
    topo.addShape(0, 26, largura, 0.3, ShapeType::HorizontalLine);

    Band& anamnese = r.addBand(BandType::Detail, 14);
    anamnese.autoStretch = true;
    anamnese.addLabel(0, 1, largura, 5, QStringLiteral("Anamnese"), negrito);
    anamnese.addRichText(0, 7, largura, 6, [q = Query1] { return ficha4Html(q, "ANAMENESE"); });
    // As a child band it follows its parent, so the evolution starts below the anamnesis however
    // far that one stretches.
    Band& evolucao = anamnese.addChild(14);
    evolucao.autoStretch = true;
    evolucao.addLabel(0, 1, largura, 5, QStringLiteral("Evolução"), negrito);
    evolucao.addRichText(0, 7, largura, 6, [q = Query1] { return ficha4Html(q, "EVOLUCAO"); });

    Band& rodape = r.addBand(BandType::PageFooter, 8);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine);
    rodape.addSystemData(0, 1, 40, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(42, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addExpression(74, 1, 80, 4, [] {
              const QString apelido = ficha4Campo(DadosUsuarios()->Vendedor, "APELIDO");
              return QStringLiteral("Atendente: ") + (apelido.isEmpty() ? ficha4Campo(DadosUsuarios()->Vendedor, "A_NOME") : apelido);
          }).font = pequena;
    SystemDataItem& pagina = rodape.addSystemData(largura - 30, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1"));
    pagina.font = pequena;
    pagina.align = Align::Right;
    rodape.addLabel(0, 5, 40, 3, QStringLiteral("Ficha_CPSMED4"), Font(QStringLiteral("Arial"), 5));
}

// Defined here because the header merely declares report::Report, and unique_ptr needs the full
// type to delete it.
TFicha_CPSMed4::~TFicha_CPSMed4() = default;

void TFicha_CPSMed4::Prepara()
{
    TDados& d = *Dados();
    // Before the print: the attendance's patient and insurer.
    d.FixaPaciente(ficha4Campo(DadosAtendimento()->CPS1, "CODIGOPAC"));
    if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    // The insurer dataset is shared and stays on this row after the print: Termina closes Query1
    // and puts nothing back.
    DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CONVENIO"))->value()});
    AjustaPapel(*m_relatorio, QStringLiteral("A4"));
    // Closing first makes the open run the query again with the NUMERO now set, instead of keeping
    // the rows of an earlier print.
    Query1->close();
    Query1->open();
}

void TFicha_CPSMed4::Termina() { Query1->close(); }

report::Document TFicha_CPSMed4::Documento()
{
    Prepara();
    // Query1 must still be open at this point, since the rich texts are read during the layout.
    report::Document doc = m_relatorio->layout();
    Termina();
    return doc;
}
