/*
 * Prints a surgery and materials request from one row of opme and its patient. The constructor
 * builds the report once, with expressions that hold the two queries and read them when the report
 * is laid out. Documento then fills the queries for one request, lays the report out and closes
 * them, so the same report serves any number of calls, one at a time. Below the title band, each
 * band is a child of the one before, which keeps the sections in order as the texts above them
 * grow.
 */
#include "surgery/Ficha_OPME.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <utility>
#include <vector>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

// The defaults are the body text; headings pass a larger size or bold.
report::Font fichaOpmeFonte(double tamanho = 8, bool negrito = false) { return report::Font(QStringLiteral("Arial"), tamanho, negrito); }

}  // namespace

namespace fichaopme {

// Adds the page footer to any report whose page is already set, since the rule and the right-hand
// label are placed from the body width. The first line's fixed columns reach 155, so a narrower
// page would not hold them.
void rodape(report::Report& r, const QString& nomeLayout)
{
    using namespace report;
    const double L = r.page().bodyWidth();
    Band& b = r.addBand(BandType::PageFooter, 9);
    const Font pequena = fichaOpmeFonte(7);
    b.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    b.addSystemData(0, 1, 22, 3.5, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    // An expression and not a label, so the name is that of the user at layout time and not of
    // whoever was there when the report was built.
    b.addExpression(24, 1, 80, 3.5, [] { return receita::campo(DadosUsuarios()->Vendedor, "A_NOME"); }).font = pequena;
    // The single quotes keep the heading's letters from being read as part of the date pattern.
    b.addSystemData(106, 1, 25, 3.5, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    b.addSystemData(133, 1, 22, 3.5, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    b.addLabel(0, 5, 70, 3, QStringLiteral("Tavrolin - Sistema de Gestão Hospitalar"), fichaOpmeFonte(5));
    b.addLabel(L - 45, 5, 45, 3, nomeLayout, fichaOpmeFonte(5)).align = Align::Right;
}

}  // namespace fichaopme

// Turns the stored type into a box number from 1 to 3, or 0 for no box. It goes through text, so a
// number and a padded string work alike: " 2 " gives 2, while 4, an empty text and a null all give
// 0.
int Tficha_OPME::caixaMarcada(const QVariant& tipoCirurgia)
{
    bool ok = false;
    const int t = tipoCirurgia.toString().trimmed().toInt(&ok);
    return ok && t >= 1 && t <= 3 ? t : 0;
}

// Everything here runs once per object, before any request is known, so whatever depends on the
// row has to be an expression or be set in beforePrint.
Tficha_OPME::Tficha_OPME(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>())
{
    using namespace report;
    TSGBD& s = *SGBD();
    opme = new db::Query(s.Fatura, s.TransFatura, this);
    opme->setSql(QStringList{QStringLiteral("select * from opme"), QStringLiteral("where indice = :indice")});
    paciente = new db::Query(s.Fatura, s.TransFatura, this);
    // The insurer's name is renamed to conv because both tables have an a_nome. The join is an
    // inner one, so the patient's row comes back only when the insurer's code is found too.
    paciente->setSql(QStringList{QStringLiteral("select p.a_nome, p.matricula, p.telefone, c.a_nome as conv from paciente p"),
                                 QStringLiteral("inner join convenio c on (c.convenio = p.convenio)"), QStringLiteral("where p.codigopac = :codigopac")});
    Report& r = *m_relatorio;
    r.title = QStringLiteral("SOLICITAÇÃO PARA CIRURGIAS E OPMES");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    // Copies of the pointers, so that the expressions capture the queries and not the object.
    // Pointing opme or paciente at another query later would not reach them.
    db::Query* o = opme;
    db::Query* p = paciente;
    // Keeps only the pointer to the field name, so it is meant for string literals, which live as
    // long as the program.
    const auto de = [](db::Query* q, const char* c) { return [q, c] { return receita::campo(q, c); }; };

    Band& cab = r.addBand(BandType::PageHeader, 36);
    receita::cabecalhoEmpresaEstatistica(cab, L);
    cab.addShape(0, 27, L, 0.3, ShapeType::HorizontalLine);
    cab.addLabel(0, 29, L - 30, 6, QStringLiteral("SOLICITAÇÃO PARA CIRURGIAS E OPMES"), fichaOpmeFonte(12, true)).align = Align::Center;
    cab.addExpression(L - 30, 29, 30, 6, [o] { return QStringLiteral("Nº ") + receita::campo(o, "INDICE"); }).setFont(fichaOpmeFonte(11, true)).align =
        Align::Right;

    Band& topo = r.addBand(BandType::Title, 43);
    // The width w covers label and value together: the insurer's pair has 118 with a label of 16,
    // so its value starts at 16 and is 102 wide, ending before the next pair at 120.
    const auto par = [&topo](double x, double y, double wRotulo, double w, const char* rotulo, std::function<QString()> valor) {
        topo.addLabel(x, y, wRotulo, 4.5, QString::fromUtf8(rotulo), fichaOpmeFonte(8, true));
        topo.addExpression(x + wRotulo, y, w - wRotulo, 4.5, std::move(valor)).font = fichaOpmeFonte(8);
    };
    par(0, 0, 21, L, "Beneficiário:", de(p, "A_NOME"));
    par(0, 5, 16, 118, "Convênio:", de(p, "CONV"));
    par(120, 5, 17, L - 120, "Matrícula:", de(p, "MATRICULA"));
    par(0, 10, 8, 70, "Tel:", de(p, "TELEFONE"));
    par(72, 10, 10, 50, "Data:", [o] { return receita::campoData(o, "DATASINC1").date().toString(QStringLiteral("dd/MM/yyyy")); });
    par(124, 10, 14, L - 124, "Cremeb:", de(o, "CREMEB"));
    par(0, 15, 13, L, "Médico:", de(o, "MEDICO"));
    par(0, 20, 23, L, "Especialidade:", de(o, "ESPECIALIDADE"));
    // The three boxes; only the request's own carries the "x".
    const char* const caixas[] = {"Eletiva - Data prevista do procedimento:", "Emergência (Risco Iminente de Vida)", "Urgência"};
    // Addresses of the three "x" labels, kept for beforePrint; they have to stay valid while
    // further items are added to the band.
    Item* marcas[3] = {};
    for (int i = 0; i < 3; ++i) {
        const double y = 26 + i * 5.5;
        topo.addLabel(0, y, 3, 4.5, QStringLiteral("["), fichaOpmeFonte(9, true));
        marcas[i] = &topo.addLabel(2.5, y, 3, 4.5, QStringLiteral("x"), fichaOpmeFonte(9, true));
        topo.addLabel(5.5, y, 3, 4.5, QStringLiteral("]"), fichaOpmeFonte(9, true));
        topo.addLabel(9, y, 70, 4.5, QString::fromUtf8(caixas[i]), fichaOpmeFonte(8));
    }
    // Stands on the first box's row, right after its text, and is printed whichever box is marked.
    topo.addExpression(80, 26, 40, 4.5, [o] { return receita::campoData(o, "PREVISAO").date().toString(QStringLiteral("dd/MM/yyyy")); }).font =
        fichaOpmeFonte(8);
    // Sets all three marks each time, hiding as well as showing, because the report is reused and
    // the last request's mark would otherwise remain. Type 2 shows only the second "x"; with no
    // request open or found, the null value gives 0 and none shows.
    topo.beforePrint = [o, marcas](Band&) {
        const int marcada = caixaMarcada(o->active() && !o->isEmpty() ? o->fieldByName(QStringLiteral("TIPOCIRURGIA"))->value() : QVariant());
        for (int i = 0; i < 3; ++i) marcas[i]->visible = marcada == i + 1;
        return true;
    };

    // Procedures 1 to 8, the report, materials 1 to 8, brands and CID, each
    // line growing with its text.
    Band* anterior = &topo;
    // Hangs a heading band under the last one and makes it the new last, so the lines that follow
    // land beneath it. The column positions have to match those used in the loop after each call:
    // 0, 24 and 38, then 0 and 14.
    const auto cabecalho = [&anterior, L](const std::vector<std::pair<double, const char*>>& colunas, double largura, const char* titulo) {
        Band& b = anterior->addChild(11);
        b.addLabel(0, 1, L, 4.5, QString::fromUtf8(titulo), fichaOpmeFonte(9, true));
        for (const auto& [x, t] : colunas) b.addLabel(x, 6, largura, 4.5, QString::fromUtf8(t), fichaOpmeFonte(8, true));
        b.addShape(0, 10.5, L, 0.2, ShapeType::HorizontalLine);
        anterior = &b;
    };
    cabecalho({{0, "Código"}, {24, "QTD"}, {38, "Descrição do Procedimento"}}, 40, "Procedimentos");
    // The request keeps its procedures in numbered fields, so i = 3 reads CODIGOPROC3, QTDPROC3
    // and PROCDESCR3. No slot is dropped here when its fields are blank.
    for (int i = 1; i <= 8; ++i) {
        Band& b = anterior->addChild(4.5);
        b.autoStretch = true;
        // These names are built on the spot, so each expression captures its own copy of the
        // bytes; passing them through de would leave it a pointer to freed memory.
        const QByteArray codigo = QStringLiteral("CODIGOPROC%1").arg(i).toLatin1(), qtd = QStringLiteral("QTDPROC%1").arg(i).toLatin1(),
                         descr = QStringLiteral("PROCDESCR%1").arg(i).toLatin1();
        b.addExpression(0, 0, 23, 4.5, [o, codigo] { return receita::campo(o, codigo.constData()); }).font = fichaOpmeFonte(8);
        b.addExpression(24, 0, 13, 4.5, [o, qtd] { return receita::campo(o, qtd.constData()); }).font = fichaOpmeFonte(8);
        b.addMemo(38, 0, L - 38, 4.5, [o, descr] { return receita::campo(o, descr.constData()); }).font = fichaOpmeFonte(8);
        anterior = &b;
    }
    // Becomes the last band in turn, so the materials start below the report however long its text
    // runs.
    Band& relatorio = anterior->addChild(12);
    relatorio.autoStretch = true;
    relatorio.addLabel(0, 2, L, 4.5, QStringLiteral("Relatório Médico"), fichaOpmeFonte(9, true));
    relatorio.addMemo(0, 7, L, 4.5, de(o, "RELATORIO")).font = fichaOpmeFonte(8);
    anterior = &relatorio;
    cabecalho({{0, "QTD"}, {14, "Descrição do Material"}}, 60, "Materiais");
    for (int i = 1; i <= 8; ++i) {
        Band& b = anterior->addChild(4.5);
        b.autoStretch = true;
        // Captured by value for the same reason as the procedures' names.
        const QByteArray qtd = QStringLiteral("QTDMAT%1").arg(i).toLatin1(), descr = QStringLiteral("DESCRMAT%1").arg(i).toLatin1();
        b.addExpression(0, 0, 13, 4.5, [o, qtd] { return receita::campo(o, qtd.constData()); }).font = fichaOpmeFonte(8);
        b.addMemo(14, 0, L - 14, 4.5, [o, descr] { return receita::campo(o, descr.constData()); }).font = fichaOpmeFonte(8);
        anterior = &b;
    }
    Band& marca = anterior->addChild(7);
    marca.autoStretch = true;
    marca.addLabel(0, 2, 32, 4.5, QStringLiteral("Sugestões de Marca:"), fichaOpmeFonte(8, true));
    marca.addMemo(32, 2, L - 32, 4.5, de(o, "MARCA")).font = fichaOpmeFonte(8);
    // Hangs from marca directly, and anterior still points at the eighth material. A band added
    // after this one should hang from cid.
    Band& cid = marca.addChild(6);
    cid.addLabel(0, 1, 10, 4.5, QStringLiteral("CID:"), fichaOpmeFonte(8, true));
    cid.addExpression(10, 1, 30, 4.5, de(o, "CID")).font = fichaOpmeFonte(8);
    fichaopme::rodape(r, QStringLiteral("ficha_OPME"));
}

// By the language's order, m_relatorio goes before the QObject base deletes its children, so the
// expressions are gone before the queries they point to.
Tficha_OPME::~Tficha_OPME() = default;

// The request comes first because it supplies the patient's code; a request that is not found asks
// for patient 0. The layout has to run while both queries are open, as that is when the
// expressions read them.
report::Document Tficha_OPME::Documento(int indice)
{
    // Closed first so that the new parameter takes effect on a fresh open.
    opme->close();
    opme->setParam(QStringLiteral("indice"), indice);
    opme->open();
    paciente->close();
    paciente->setParam(QStringLiteral("codigopac"), opme->isEmpty() ? 0 : opme->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger());
    paciente->open();
    report::Document doc = m_relatorio->layout();
    opme->close();
    paciente->close();
    return doc;
}
