/*
 * Builds a landscape list of the OPME items attached to surgery bookings, as a paged document. The
 * constructor only prepares the SQL; the caller sets the range parameters and the two date texts,
 * then calls Documento, which runs the query, describes the bands over it and lays them out before
 * closing it. Cells are bound to query fields or to expressions that read the current row, so the
 * layout has to happen while the query is open. Supplier names come over another connection,
 * through a small cache.
 */
#include "surgery/ListaOpmeAutorizados.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <memory>

#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "surgery/ListasCirurgia.h"
#include "surgery/ListasCirurgiaComum.h"

TListaOpmeAutorizados::TListaOpmeAutorizados(QObject* parent) : QObject(parent)
{
    marcaciropme = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // IS DISTINCT FROM '8' also keeps bookings whose FEITO is null, which a plain <> '8' would
    // drop, because a comparison with null is not true in SQL. Both BETWEEN ranges include their
    // ends.
    marcaciropme->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT MarcaCirurgia.NUMERO, MarcaCirurgia.CONVENIO, MarcaCirurgia.PACIENTE, MarcaCirurgia.CODIGOCPS, "
                       "MarcaCirurgia.DATA, Convenio.A_NOME, MarcaCirOpme.INDICE, MarcaCirOpme.MARCACAO, MarcaCirOpme.TIPO, "
                       "MarcaCirOpme.FORNECEDOR, MarcaCirOpme.CODIGOMM, MarcaCirOpme.DESCRICAO, MarcaCirOpme.QTDE, MarcaCirOpme.VALOR"),
        QStringLiteral("FROM MARCACIRURGIA MarcaCirurgia"),
        QStringLiteral("LEFT JOIN CONVENIO Convenio ON (Convenio.CONVENIO = MarcaCirurgia.CONVENIO)"),
        QStringLiteral("LEFT JOIN MARCACIROPME MarcaCirOpme ON (MarcaCirOpme.MARCACAO = MarcaCirurgia.NUMERO)"),
        QStringLiteral("WHERE MarcaCirurgia.DATA BETWEEN :data1 AND :data2 AND MarcaCirurgia.CONVENIO BETWEEN :convenio1 AND :convenio2 "
                       "AND MarcaCirurgia.FEITO IS DISTINCT FROM '8'"),
        QStringLiteral("ORDER BY MarcaCirurgia.DATA, MarcaCirurgia.HORA, MarcaCirurgia.NUMERO, MarcaCirOpme.INDICE")});
}

TListaOpmeAutorizados::~TListaOpmeAutorizados() = default;

report::Document TListaOpmeAutorizados::Documento()
{
    using namespace report;
    using namespace listcir;
    db::Query* q = marcaciropme;
    // Closed first, so that rows left open by an earlier use are not laid out again under old
    // parameters.
    q->close();
    q->open();
    report::Document doc;
    if (!q->isEmpty()) {
        Report r;
        r.title = QStringLiteral("LISTA DE OPME DA MARCAÇÃO DE CIRURGIAS");
        r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
        r.setDataSet(q);
        const double L = r.page().bodyWidth();
        const Font v(QStringLiteral("Arial"), 7);
        const Font rot(QStringLiteral("Arial"), 7, true);
        Band& tit = r.addBand(BandType::Title, relsql::kAlturaCabecalhoEmpresa + 15);
        relsql::cabecalhoEmpresa(tit, L, relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura), QStringLiteral("E-mail..:"));
        const double y = relsql::kAlturaCabecalhoEmpresa;
        tit.addLabel(0, y, L, 7, r.title, Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
        tit.addLabel(0, y + 8, 20, 5, QStringLiteral("Data inicial"), rot);
        // The period is printed from w_DataInicial and w_DataFinal as given, not from data1 and
        // data2, so the caller must keep the texts in step with the parameters.
        tit.addLabel(20, y + 8, 24, 5, w_DataInicial, v);
        tit.addLabel(46, y + 8, 18, 5, QStringLiteral("Data Final"), rot);
        tit.addLabel(64, y + 8, 24, 5, w_DataFinal, v);
        struct Coluna {
            double x, w;
            const char* titulo;
        };
        // A4 landscape is 297 wide; less two margins of 8 that leaves 281, which the columns fill
        // exactly: the last starts at 270 and is 11 wide. The detail cells below repeat these
        // positions by hand.
        static const Coluna cols[] = {{0, 16, "Código"},     {16, 70, "Descrição Mat/Med"}, {86, 18, "Valor"}, {104, 12, "Qtde"},
                                      {116, 36, "Convênio"}, {152, 40, "Fornecedor"},       {192, 16, "Data"}, {208, 50, "Paciente"},
                                      {258, 12, "CPS"},      {270, 11, "Tipo"}};
        Band& col = r.addBand(BandType::ColumnHeader, 5);
        for (const Coluna& c : cols) titulo(col, c.x, c.w, QString::fromUtf8(c.titulo), corEmpresa1(), 5);
        // The supplier's name in the stock database, read once per supplier.
        auto fornecedores = std::make_shared<QHash<int, QString>>();
        // Holds the cache by shared pointer, so it lives as long as the expression. A null or zero
        // supplier gives an empty cell without a lookup.
        const auto FornecedorNome = [q, fornecedores]() -> QString {
            db::Field* f = q->findField(QStringLiteral("FORNECEDOR"));
            if (!f || f->isNull() || f->asInteger() == 0) return {};
            const int codigo = f->asInteger();
            auto it = fornecedores->constFind(codigo);
            if (it != fornecedores->constEnd()) return *it;
            QString nome;
            if (SGBD()->Almoxa) {
                db::Query c(SGBD()->Almoxa, SGBD()->TransAlmoxa);
                c.setSql(QStringLiteral("SELECT NOME FROM CADASTRO WHERE FORNECEDOR = :F"));
                c.setParam(QStringLiteral("F"), codigo);
                c.open();
                if (!c.isEmpty()) nome = c.field(0)->asString().trimmed();
            }
            // An empty name is stored too, so a code without a row in CADASTRO is not asked for
            // again on the next line.
            fornecedores->insert(codigo, nome);
            return nome;
        };
        Band& det = r.addBand(BandType::Detail, 4.5);
        // A long insurer's name wraps in its column and the line grows.
        det.autoStretch = true;
        det.addDbText(0, 0, 16, 4, QStringLiteral("CODIGOMM")).setFont(v);
        det.addDbText(16, 0, 70, 4, QStringLiteral("DESCRICAO")).setFont(v);
        // A booking without items has a null VALOR and prints blank instead of a zero amount; 12.5
        // prints as 12,50 under a Brazilian locale.
        det.addExpression(86, 0, 18, 4, [q] {
               db::Field* f = q->findField(QStringLiteral("VALOR"));
               return f && !f->isNull() ? QLocale().toString(f->asFloat(), 'f', 2) : QString();
           }).setFont(v).setAlign(Align::Right);
        // A millimetre short of the insurer's column: a long quantity never reads into its name.
        det.addDbText(104, 0, 11, 4, QStringLiteral("QTDE")).setFont(v).setAlign(Align::Right);
        det.addDbMemo(116, 0, 36, 4, QStringLiteral("A_NOME")).setFont(v);
        det.addExpression(152, 0, 40, 4, FornecedorNome).setFont(v);
        det.addExpression(192, 0, 16, 4, [q] { return data(q, "DATA", "dd/MM/yyyy"); }).setFont(v);
        det.addDbText(208, 0, 50, 4, QStringLiteral("PACIENTE")).setFont(v);
        det.addDbText(258, 0, 12, 4, QStringLiteral("CODIGOCPS")).setFont(v);
        det.addDbText(270, 0, 11, 4, QStringLiteral("TIPO")).setFont(v);
        rodape(r, L, QStringLiteral("ListaOpmeAutorizados"), true, corEmpresa1());
        // The layout runs the lambdas above, so it must finish before q is closed and r goes out
        // of scope.
        doc = r.layout();
    }
    q->close();
    return doc;
}
