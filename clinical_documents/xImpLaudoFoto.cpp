/*
 * Prints a clinical document with its pictures, in a four-place or a six-place form chosen by a
 * company parameter. ImprimeLaudoFoto picks the form, gives it the document's key and as many
 * pictures as it has places, and calls Preview, which lays out what the form's own monta builds.
 * Both forms share the page set-up, the grid of picture places and the signature footer. Patient,
 * insurer and attendance data come from the shared data modules, so the attendance must already be
 * loaded there.
 */
#include "clinical_documents/xImpLaudoFoto.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace {

using receita::campo;

// The patient block's age: whole years from birth to the attendance date.
QString laudoFotoIdade()
{
    // Without a valid birth date the age is left blank. Without a valid attendance date the age is
    // counted up to today.
    const QDate nasc = receita::campoData(DadosPacientes()->Paciente, "NASC").date();
    const QDate ref = receita::campoData(DadosAtendimento()->CPS1, "A_DATAFAT").date();
    if (!nasc.isValid()) return {};
    return QString::number(core::CalculaIdadeAnos(nasc, ref.isValid() ? ref : QDate::currentDate()));
}

QString laudoFotoData(const QDateTime& dt) { return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// The document's columns, read for each print.
struct LaudoFotoDoc {
    int medico = 0;
    QString texto, titulo;
};

// A key with no row gives medico 0 and empty texts; assinatura reads that 0 as "no physician
// recorded" and looks elsewhere.
LaudoFotoDoc laudoFotoDocumento(int indice)
{
    LaudoFotoDoc r;
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringList{QStringLiteral("select A_MEDICOS, TEXTO, TITULO from CPSIMPRESSO "), QStringLiteral("where indice= :indice")});
    q.setParam(QStringLiteral("indice"), indice);
    q.open();
    if (q.isEmpty()) return r;
    r.medico = q.fieldByName(QStringLiteral("A_MEDICOS"))->asInteger();
    r.texto = q.fieldByName(QStringLiteral("TEXTO"))->asString();
    r.titulo = q.fieldByName(QStringLiteral("TITULO"))->asString().trimmed();
    return r;
}

// Places run left to right, then down. With largura 93 and passoY 66, the fourth picture (i = 3)
// falls in column 1, row 1: x = 97 and y = y0 + 66.
void laudoFotoLugares(report::Band& b, const QList<QImage>& fotos, int lugares, double y0, double largura, double altura,
                      double passoY)
{
    // Both limits are needed: a list shorter than the form leaves the last places blank, and a
    // longer one is cut at the form's size.
    for (int i = 0; i < lugares && i < fotos.size(); ++i) {
        // An unreadable picture is skipped without moving the following ones, because the position
        // comes from the index i.
        if (fotos[i].isNull()) continue;
        const double x = (i % 2) * (largura + 4);
        const double y = y0 + (i / 2) * passoY;
        b.addImage(x, y, largura, altura, fotos[i]);
    }
}

// The A4 page of both forms, with the attendance's patient in place.
std::unique_ptr<report::Report> laudoFotoRelatorio()
{
    TDados* d = Dados();
    // This runs before either form writes its patient lines, which read birth date and sex from
    // DadosPacientes.
    d->FixaPaciente(campo(DadosAtendimento()->CPS1, "CODIGOPAC"));
    auto r = std::make_unique<report::Report>();
    r->title = QStringLiteral("Laudo com Fotos");
    r->setPage(report::Paper::A4, report::Orientation::Portrait, {10, 10, 10, 10});
    return r;
}

}  // namespace

TImpLaudoFoto::TImpLaudoFoto() = default;
TImpLaudoFoto::~TImpLaudoFoto() = default;

QList<QImage> FotosDoLaudo(int indice, int maximo)
{
    QList<QImage> fotos;
    TSGBD* s = SGBD();
    // Without a configured image database the list is empty, and the report is still built, with
    // blank picture places.
    if (!s || !s->Imagens || s->Imagens->databaseName().trimmed().isEmpty()) return fotos;
    db::Query q(s->Imagens, s->TransImagens);
    q.setSql(QStringList{QStringLiteral("select imagem  from IMAGENS"),
                         QStringLiteral("where tipo = :tipo AND SELECIONADO='S'"), QStringLiteral("ORDER BY NUMERO")});
    // The owner key is the fixed prefix followed by the document number: document 57 looks for
    // "ImagLaudo57".
    q.setParam(QStringLiteral("tipo"), QStringLiteral("ImagLaudo") + QString::number(indice));
    q.open();
    // Reading stops at maximo rows, counting those whose picture does not load, since these also
    // take a place.
    for (; !q.eof() && fotos.size() < maximo; q.next()) {
        QImage img;
        const QByteArray bytes = q.field(0)->value().toByteArray();
        // A picture that does not read keeps its place empty.
        if (!bytes.isEmpty()) img.loadFromData(bytes);
        fotos << img;
    }
    return fotos;
}

// The signer is looked for in three steps: the physician recorded on the document, then the one
// logged in, then the attendance's MEDRESP. Each step is tried only while the code found so far is
// zero or less.
TImpLaudoFoto::Assinatura TImpLaudoFoto::assinatura() const
{
    const LaudoFotoDoc doc = laudoFotoDocumento(indice);
    int medico = doc.medico;
    if (medico <= 0) medico = receita::medicoLogado();
    if (medico <= 0) medico = receita::campoInteiro(DadosAtendimento()->CPS1, "MEDRESP");
    const receita::Profissional p = receita::leProfissional(medico);
    Assinatura a;
    // An unknown professional leaves the name, council and speciality lines blank, while the place
    // and date are still filled in.
    if (p.achado) {
        a.medico = p.nomeImpresso();
        // Type "CRM", number "1234" and state "BA" give "CRM 1234 / BA". Without a council type
        // the whole line stays blank, so no stray slash is printed.
        if (!p.tipoConselho.isEmpty()) a.conselho = p.tipoConselho + u' ' + p.cremeb + QStringLiteral(" / ") + p.ufCremeb;
        a.especialidade = p.especialidade;
    }
    a.data = campo(DadosEmpresa()->Empresas, "CIDADE") + QStringLiteral(", ") + laudoFotoData(receita::campoData(DadosAtendimento()->CPS1, "A_DATAFAT"));
    return a;
}

// Declared ahead because both versions of monta call it before its definition further down.
static void laudoFotoRodape(report::Band& rodape, double largura, const TImpLaudoFoto::Assinatura& a);

// The four-place form. It does not use the document's text, but the document is still read through
// assinatura for the signer.
std::unique_ptr<report::Report> TImpLaudoFoto::monta()
{
    using namespace report;
    auto r = laudoFotoRelatorio();
    const double largura = r->page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    Band& titulo = r->addBand(BandType::Title, 30);
    titulo.addShape(0, 0, largura, 28, ShapeType::Rectangle);
    titulo.addLabel(2, 1, 40, 5, QStringLiteral(" Paciente "), negrito);
    titulo.addLabel(2, 7, 120, 5, QStringLiteral("Nome: ") + campo(DadosAtendimento()->CPS1, "A_NOME"), normal);
    titulo.addLabel(125, 7, 60, 5, QStringLiteral("CPS: ") + campo(DadosAtendimento()->CPS1, "CODIGOCPS"), normal);
    titulo.addLabel(2, 13, 80, 5, QStringLiteral("Matricula: ") + campo(DadosAtendimento()->CPS1, "MATRICULA"), normal);
    titulo.addLabel(85, 13, 100, 5, QStringLiteral("Convênio: ") + campo(DadosConvenios()->Convenio, "A_NOME"), normal);
    titulo.addLabel(2, 19, 60, 5, QStringLiteral("Nasc: ") + laudoFotoData(receita::campoData(DadosPacientes()->Paciente, "NASC")), normal);
    titulo.addLabel(65, 19, 40, 5, QStringLiteral("Idade: ") + laudoFotoIdade(), normal);
    titulo.addLabel(110, 19, 40, 5, QStringLiteral("Sexo: ") + campo(DadosPacientes()->Paciente, "SEXO"), normal);

    // Four places, two by two; the document's text is not on this page.
    Band& fotos = r->addBand(BandType::Summary, 160);
    // The body of an A4 page with margins of 10 is 190 wide, so each picture gets (190 - 4) / 2 =
    // 93. The second row starts at 66 and ends at 128, inside the band's 160.
    laudoFotoLugares(fotos, Fotos, lugares(), 0, (largura - 4) / 2, 62, 66);

    laudoFotoRodape(r->addBand(BandType::PageFooter, 22), largura, assinatura());
    return r;
}

// The six-place form. It reads the document's title and text itself, and the signer is resolved
// separately in assinatura, which reads the document again.
std::unique_ptr<report::Report> TImpLaudoFoto1::monta()
{
    using namespace report;
    auto r = laudoFotoRelatorio();
    const LaudoFotoDoc doc = laudoFotoDocumento(indice);
    // The requesting physician of the attendance.
    db::Query solicitante;
    NaPrincipal(solicitante);
    solicitante.setSql(QStringList{QStringLiteral("SELECT NOME, CREMEB, UF"), QStringLiteral("FROM MEDICOSOLICITANTE"),
                                   QStringLiteral("WHERE UF = :UF AND CREMEB = :CREMEB")});
    // The physician is matched on state and council number together, so the same number registered
    // in another state does not match.
    solicitante.setParam(QStringLiteral("UF"), campo(DadosAtendimento()->CPS1, "UFCREMEBSOL"));
    solicitante.setParam(QStringLiteral("CREMEB"), receita::campoInteiro(DadosAtendimento()->CPS1, "SOLCREMEB"));
    solicitante.open();
    const QString solNome = campo(&solicitante, "NOME"), solCrm = campo(&solicitante, "CREMEB"), solUf = campo(&solicitante, "UF");

    const double largura = r->page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 9);
    const Font negrito(QStringLiteral("Arial"), 9, true);

    Band& cab = r->addBand(BandType::PageHeader, 56);
    receita::cabecalhoEmpresa(cab, largura);
    cab.addLabel(0, 25, 120, 5, QStringLiteral("Paciente: ") + campo(DadosAtendimento()->CPS1, "A_NOME"), negrito);
    cab.addLabel(125, 25, 65, 5, QStringLiteral("Prontuário: ") + campo(DadosAtendimento()->CPS1, "CODIGOPAC"), normal);
    cab.addLabel(0, 30, 60, 5, QStringLiteral("Matricula: ") + campo(DadosAtendimento()->CPS1, "MATRICULA"), normal);
    cab.addLabel(62, 30, 60, 5, QStringLiteral("Convênio: ") + campo(DadosConvenios()->Convenio, "A_NOME"), normal);
    cab.addLabel(125, 30, 65, 5, QStringLiteral("Atendimento: ") + campo(DadosAtendimento()->CPS1, "CODIGOCPS"), normal);
    cab.addLabel(0, 35, 60, 5, QStringLiteral("Nascimento: ") + laudoFotoData(receita::campoData(DadosPacientes()->Paciente, "NASC")), normal);
    cab.addLabel(62, 35, 30, 5, QStringLiteral("Idade: ") + laudoFotoIdade(), normal);
    cab.addLabel(125, 35, 40, 5, QStringLiteral("Sexo: ") + campo(DadosPacientes()->Paciente, "SEXO"), normal);
    cab.addLabel(0, 41, 40, 5, QStringLiteral("Solicitante"), negrito);
    cab.addLabel(0, 46, 100, 5, QStringLiteral("Dr(a): ") + solNome, normal);
    cab.addLabel(102, 46, 40, 5, QStringLiteral("CRM: ") + solCrm, normal);
    cab.addLabel(145, 46, 40, 5, QStringLiteral("UF CRM: ") + solUf, normal);
    cab.addShape(0, 53, largura, 0.3, ShapeType::HorizontalLine);

    Band& corpo = r->addBand(BandType::Detail, 22);
    // The height of 22 is just the starting size; the text placed below can be much longer, and
    // the band has to grow with it.
    corpo.autoStretch = true;
    Item& t = corpo.addLabel(0, 0, largura, 9, doc.titulo, Font(QStringLiteral("Arial"), 18, true));
    t.align = Align::Center;
    // TEXTO is kept as rich text and is converted to HTML before it is handed to the report.
    corpo.addRichText(0, 12, largura, 8, receita::rtfParaHtml(doc.texto));

    // The pictures begin on a page of their own, after the text.
    Band& imagens = corpo.addChild(172);
    imagens.forceNewPage = true;
    imagens.addShape(0, 0, largura, 170, ShapeType::Rectangle);
    imagens.addLabel(0, 1, largura, 6, QStringLiteral("IMAGENS"), negrito).align = Align::Center;
    // Six places make three rows, at 9, 63 and 117. The last one ends at 169, just inside the
    // frame of 170, so a taller picture or a wider step would cross its border.
    laudoFotoLugares(imagens, Fotos, lugares(), 9, (largura - 4) / 2, 52, 54);

    laudoFotoRodape(r->addBand(BandType::PageFooter, 22), largura, assinatura());
    return r;
}

// The signature line and the three lines under it start at 50 and are 90 wide, which centres them
// at 95, the middle of a body 190 wide. The date line uses the full width and is aligned right.
static void laudoFotoRodape(report::Band& rodape, double largura, const TImpLaudoFoto::Assinatura& a)
{
    using namespace report;
    const Font normal(QStringLiteral("Arial"), 9);
    rodape.addShape(50, 1, 90, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(50, 2, 90, 5, a.medico, Font(QStringLiteral("Arial"), 9, true)).align = Align::Center;
    rodape.addLabel(50, 7, 90, 5, a.conselho, normal).align = Align::Center;
    rodape.addLabel(50, 12, 90, 5, a.especialidade, normal).align = Align::Center;
    rodape.addLabel(0, 17, largura, 5, a.data, normal).align = Align::Right;
}

// monta is virtual, so this one method serves both forms. The false asks for the preview rather
// than direct printing.
void TImpLaudoFoto::Preview()
{
    auto r = monta();
    receita::mostra(r->layout(), false);
}

void ImprimeLaudoFoto(int indice)
{
    // The two forms live for the whole run and are reused, so the key and the pictures have to be
    // set again on each call, as done below.
    static TImpLaudoFoto quatro;
    static TImpLaudoFoto1 seis;
    // Spaces around the parameter are ignored. A value other than "6", or an empty one, takes the
    // four-place form.
    TImpLaudoFoto& forma = LeParametro(QStringLiteral("Exibe46imagens")).trimmed() == QLatin1String("6") ? seis : quatro;
    forma.indice = indice;
    // The form must be chosen before the pictures are fetched, because lugares() sets how many are
    // read.
    forma.Fotos = FotosDoLaudo(indice, forma.lugares());
    forma.Preview();
}
