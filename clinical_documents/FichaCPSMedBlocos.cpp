/*
 * Reads one attendance and draws the parts its printed sheets have in common, from company header
 * to signature and footer. The readers turn datasets and statements into trimmed strings and maps,
 * where empty text stands for a missing row, field or value. The drawing functions add items whose
 * lambdas fetch their text when the report is laid out, not when the band is built. Many of them
 * read the shared datasets of the data modules, so attendance, patient and company must be on the
 * right row before layout starts.
 */
#include "clinical_documents/FichaCPSMedBlocos.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtGui/QImage>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <functional>

#include "core/Formatacao.h"
#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/DadosConta.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace fichacpsmed {

// A null, closed or empty dataset, an unknown column and a null value all give the same empty
// string, so report lambdas can join several calls without testing anything. With `formato` the
// value is read as a date and time; only the plain text path goes through core::TextoImpresso,
// which also gets the column's name.
QString fichaCpsMedCampo(db::Query* ds, const char* nome, const char* formato)
{
    if (!ds || !ds->active() || ds->isEmpty()) return {};
    db::Field* f = ds->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    return formato ? f->asDateTime().toString(QLatin1String(formato)) : core::TextoImpresso(f->fieldName(), f->asString().trimmed());
}

// Rows of a statement as maps of upper-case column names (at most `maximo`).
QList<QVariantMap> fichaCpsMedLinhas(db::Database* banco, db::Transaction* trans, const QString& sql, const QVariantMap& params, int maximo)
{
    db::Query q(banco, trans);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QList<QVariantMap> linhas;
    // The size test comes before the row is read, so `maximo` is a hard limit: 1 keeps the first
    // row and 0 keeps none.
    for (q.first(); !q.eof() && linhas.size() < maximo; q.next()) {
        QVariantMap linha;
        for (int i = 0; i < q.fieldCount(); ++i) {
            db::Field* f = q.field(i);
            // Upper-case keys let callers look up "A_NOME" however the select list spells it. A
            // null column keeps its key with an invalid QVariant, which later reads as empty text.
            linha.insert(f->fieldName().toUpper(), f->isNull() ? QVariant() : f->value());
        }
        linhas << linha;
    }
    return linhas;
}

QVariantMap fichaCpsMedLinha(const QString& sql, const QVariantMap& params)
{
    // The default limit of one row applies here. An empty map means that no row was found: a found
    // row has a key per column even when its values are null, and callers rely on isEmpty() to
    // tell the two apart.
    const QList<QVariantMap> l = fichaCpsMedLinhas(SGBD()->Fatura, SGBD()->TransFatura, sql, params);
    return l.isEmpty() ? QVariantMap() : l.first();
}

QString fichaCpsMedTx(const QVariantMap& m, const char* nome) { return m.value(QLatin1String(nome)).toString().trimmed(); }

// The patient's address as the sheets print it.
QString fichaCpsMedEndereco(db::Query* pac)
{
    // The separators are fixed, so an empty part leaves its commas in place: without a number the
    // line reads "Rua A, , Centro - Cidade/UF".
    return fichaCpsMedCampo(pac, "ENDERECO") + QStringLiteral(", ") + fichaCpsMedCampo(pac, "NUMERO") + QStringLiteral(", ") +
           fichaCpsMedCampo(pac, "BAIRRO") + QStringLiteral(" - ") + fichaCpsMedCampo(pac, "CIDADE") + QStringLiteral("/") +
           fichaCpsMedCampo(pac, "UF");
}

// The registration number: the attendance's, else the patient's, else the card.
QString fichaCpsMedMatricula(db::Query* cps, db::Query* pac)
{
    const QString doAtendimento = fichaCpsMedCampo(cps, "MATRICULA");
    if (!doAtendimento.isEmpty()) return doAtendimento;
    const QString doPaciente = fichaCpsMedCampo(pac, "MATRICULA");
    return doPaciente.isEmpty() ? fichaCpsMedCampo(pac, "CARTAO") : doPaciente;
}

// The sheet's row of the attendance and its texts as HTML.
void fichaCpsMedLeAtendimento(const QString& colunas, QVariantMap& linha, QHash<QString, QString>& textos, const QStringList& ricos)
{
    // `colunas` becomes part of the statement's text, so it is meant for column lists written in
    // the code; only the attendance's key is bound. CPS1 must already stand on the attendance to
    // print.
    linha = fichaCpsMedLinha(QStringLiteral("select ") + colunas + QStringLiteral(" from cps1 where codigocps = :codigocps"),
                             {{QStringLiteral("codigocps"), DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value()}});
    // Sheets keep this map between prints, so the texts of the previous attendance have to go
    // first.
    textos.clear();
    for (const QString& c : ricos) {
        const QString t = linha.value(c).toString();
        textos.insert(c, t.trimmed().isEmpty() ? QString() : receita::rtfParaHtml(t));
    }
}

// Company header, patient and footer common to the sheets.
void fichaCpsMedCabecalho(report::Band& b, double L, const std::function<QString()>& titulo, double tamanhoTitulo)
{
    using namespace report;
    db::Query* emp = DadosEmpresa()->Empresas;
    db::Query* cps = DadosAtendimento()->CPS1;
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    b.addExpression(0, 0, 150, 6, [emp] { return fichaCpsMedCampo(emp, "RAZAOSOCIAL"); }).font = Font(QStringLiteral("Arial"), 11, true);
    b.addExpression(0, 6, 150, 4, [emp] {
        return QStringLiteral("Endereço: ") + fichaCpsMedCampo(emp, "ENDERECO") + QStringLiteral("  Cidade..: ") + fichaCpsMedCampo(emp, "CIDADE");
    }).font = normal;
    b.addExpression(0, 10, 150, 4, [emp] {
        return QStringLiteral("CNPJ: ") + fichaCpsMedCampo(emp, "CNPJ") + QStringLiteral("  E-mail..: ") + fichaCpsMedCampo(emp, "EMAIL") +
               QStringLiteral("  Telefone: ") + fichaCpsMedCampo(emp, "TELEFONE");
    }).font = normal;
    // Circle and number share the same left edge and width so that the centred number falls
    // inside: with L = 190 both run from 168 to 188.
    b.addShape(L - 22, 0, 20, 14, ShapeType::Ellipse);
    b.addExpression(L - 22, 4, 20, 5, [cps] { return fichaCpsMedCampo(cps, "CODIGOCPS"); }).setFont(negrito).align = Align::Center;
    b.addExpression(0, 15, L, 7, titulo).setFont(Font(QStringLiteral("Arial"), tamanhoTitulo, true)).align = Align::Center;
    b.addExpression(0, 23, L, 4, [cps] {
        return QStringLiteral("Data: ") + fichaCpsMedCampo(cps, "A_DATAFAT", "dd/MM/yyyy") + QStringLiteral("   Hora: ") +
               fichaCpsMedCampo(cps, "A_HORA", "hh:mm") + QStringLiteral("   Data de Saida: ") + fichaCpsMedCampo(cps, "DATASAIDA", "dd/MM/yyyy") +
               QStringLiteral("   Hora de Saida: ") + fichaCpsMedCampo(cps, "HORASAIDA", "hh:mm");
    }).font = normal;
}

report::Item& fichaCpsMedRodape(report::Report& r, double L, const QString& nome, const std::function<QString()>& atendente)
{
    using namespace report;
    Band& rodape = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(0, 1, 60, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    rodape.addSystemData(62, 1, 22, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    // The inner quotes mark the caption as literal text, as in Qt's date formats; without them
    // letters such as the H of "Horário" could be read as part of the time.
    rodape.addSystemData(86, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(118, 1, 26, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    // The function is copied into the lambda because the reference parameter ends with this call,
    // while the footer asks for the name at layout.
    rodape.addExpression(146, 1, 50, 4, [atendente] { return QStringLiteral("Atendente: ") + atendente(); }).font = pequena;
    Item& marca = rodape.addLabel(L - 35, 1, 35, 4, nome, Font(QStringLiteral("Arial"), 6));
    marca.align = Align::Right;
    return marca;
}

// The user who registered the attendance (CPS1.CODIGO), for the footer.
QString fichaCpsMedAtendente()
{
    const QVariantMap u = fichaCpsMedLinha(QStringLiteral("SELECT APELIDO, A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"),
                                           {{QStringLiteral("CODIGO"), DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGO"))->value()}});
    const QString apelido = fichaCpsMedTx(u, "APELIDO");
    return apelido.isEmpty() ? fichaCpsMedTx(u, "A_NOME") : apelido;
}

// A text section: a header over a stretching rich text, left out (height 0)
// when `mostra` says so.
report::Band* fichaCpsMedSecao(report::Band* anterior, double L, std::function<QString()> cabecalho, std::function<QString()> html,
                               std::function<bool()> mostra)
{
    using namespace report;
    // Each section hangs on the band before it, and the returned pointer is what the caller passes
    // as `anterior` for the next one, which gives the printing order.
    Band& b = anterior->addChild(12);
    b.autoStretch = true;
    Item& h = b.addExpression(0, 1, L, 5, std::move(cabecalho));
    h.font = Font(QStringLiteral("Arial"), 9, true);
    Item& t = b.addRichText(0, 6, L, 5, std::move(html));
    // Height and visibility are set on both outcomes because the same band serves later prints: a
    // section hidden for one attendance must return to 12 for the next. A hidden section stays in
    // the chain, so the bands below it still print.
    b.beforePrint = [mostra = std::move(mostra), hp = &h, tp = &t](Band& band) {
        const bool m = mostra();
        band.height = m ? 12 : 0;
        hp->visible = tp->visible = m;
        return true;
    };
    return &b;
}

// The sheets' page: A4 in the orientation, the body's width.
double fichaCpsMedPagina(report::Report& r, report::Orientation orientacao)
{
    r.title = QStringLiteral("Ficha de Atendimento");
    r.setPage(report::Paper::A4, orientacao, {10, 8, 10, 8});
    // The width is read after setPage, since it depends on the paper, orientation and margins just
    // set.
    return r.page().bodyWidth();
}

QString fichaCpsMedTextoPlano(const QString& html)
{
    // Tags are removed without a space in their place, so "a<br>b" becomes "ab", and entities such
    // as &amp;amp; stay as written. The copy is needed because remove() works in place.
    QString t = html;
    return t.remove(QRegularExpression(QStringLiteral("<[^>]*>"))).trimmed();
}


QString fichaCpsMedIdade(db::Query* pac, db::Query* cps)
{
    // The age is counted to the attendance's date and not to today, so a sheet printed again later
    // shows the same age.
    const QDate nasc = pac->active() && !pac->isEmpty() ? pac->fieldByName(QStringLiteral("NASC"))->asDateTime().date() : QDate();
    const QDate em = cps->active() && !cps->isEmpty() ? cps->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().date() : QDate();
    return nasc.isValid() && em.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, em)) : QString();
}

QString fichaCpsMedSinaisVitais(const QVariantMap& cps)
{
    const auto v = [&cps](const char* c) { return fichaCpsMedTx(cps, c); };
    // The row must have been selected with these seven columns; one left out prints as its caption
    // with nothing after it.
    return QStringLiteral("Temp: ") + v("TA2") + QStringLiteral("  PA: ") + v("PA") + QStringLiteral("  FC: ") + v("FC") + QStringLiteral("  FR: ") +
           v("FR") + QStringLiteral("  SPO2: ") + v("SPO2") + QStringLiteral("  Peso: ") + v("PESO") + QStringLiteral("  HGT: ") + v("HGT");
}

QStringList fichaCpsMedExamesInternos()
{
    QStringList exames;
    db::DataSet* cps6 = DadosConta()->CPS6;
    if (!cps6->active()) cps6->open();
    // This walks the shared CPS6 dataset and leaves its cursor past the last row, so a caller that
    // needs a certain row there must position it again.
    for (cps6->first(); !cps6->eof(); cps6->next())
        if (fichaCpsMedCampo(cps6, "TIPO") == QLatin1String("I")) exames << fichaCpsMedCampo(cps6, "A_NOME");
    return exames;
}

void fichaCpsMedPoeAssinatura(report::ImageItem* item, const QImage& img)
{
    // All three properties are set on each call because the item is reused: a null picture also
    // replaces the signature left by an earlier print.
    item->image = img;
    item->visible = !img.isNull();
    item->keepAspect = true;
}

}  // namespace fichacpsmed
