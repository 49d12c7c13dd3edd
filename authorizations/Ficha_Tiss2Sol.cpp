/*
 * Draws the landscape SP/SADT guide from boxes at fixed positions instead of binding a report to a
 * query. Documento takes and clears what the opener set, reads the request and its related rows
 * into locals, turns the items into a list of ready texts, splits that list into pages and draws
 * one band for each page. The item query is needed only while the list is filled, but the
 * request's query stays open to the end because the boxes read from it as they are drawn. An
 * opener has to set its fields again before each call.
 */
#include "authorizations/Ficha_Tiss2Sol.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <vector>

#include "authorizations/GuiaSolicitacaoComum.h"
#include "billing_reports/CodigosTiss.h"
#include "core/Precificacao.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "surgery/BoletimComum.h"
#include "tiss_guides/GuiasTissApoio.h"

namespace tiss2sol {

// A codigoPla of 2 gives "U" whatever the origin, while 3 gives it only when the trimmed origin is
// "2": (3, " 2 ") is "U" and (3, "1") is "E". All other codes give "E", including the 0 that
// toInt() makes of an empty text when the request has no attendance.
QString carater(int codigoPla, const QString& origem)
{
    if (codigoPla == 2) return QStringLiteral("U");
    if (codigoPla == 3) return origem.trimmed() == QLatin1String("2") ? QStringLiteral("U") : QStringLiteral("E");
    return QStringLiteral("E");
}

}  // namespace tiss2sol

namespace {

// A null gives an empty text, and so does a value that does not convert to a date, since an
// invalid QDateTime formats as empty.
QString tiss2SolData(const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")); }

// A column absent from the map is handed on as an invalid QVariant, so callers can read from an
// empty row map without testing it first. Names must match the map's keys, which are in capitals
// even where the SQL has lower case, as with unimed.
QString tiss2SolDe(const QVariantMap& m, const char* nome) { return guiastiss::texto(m.value(QLatin1String(nome))); }

// Holds text already formatted for printing, so drawing the pages needs nothing from the item
// query.
struct Tiss2SolItem {
    QString tipo, tabela, codigo, descricao, quantidade, valor, senha, validade;
};

}  // namespace

TFicha_Tiss2Sol::TFicha_Tiss2Sol(QObject* parent) : QObject(parent)
{
    Solicitacao = guiasol::novaConsulta(this);
    guiasol::preparaSolicitacao(*Solicitacao);
    CPSAut = guiasol::novaConsulta(this);
    // The left join keeps an item whose service is not found, with a null type. DESATIVAR needs
    // its own null test because in SQL a null compared with '1' is not true, and such items would
    // drop out. The type leads the order since the page split compares neighbouring items only.
    // The final "ASC" belongs to INDICE.
    CPSAut->setSql(QStringList{
        QStringLiteral("SELECT SolicitaGuia2.CODIGOAMB, SolicitaGuia2.CODIGOCPS2 CODIGOCPS, SolicitaGuia2.CODIGOSERV, SolicitaGuia2.QUANTIDADE, "
                       "SolicitaGuia2.Senha, SolicitaGuia2.Valor, SolicitaGuia2.VALIDADE, SolicitaGuia2.PROCEDIMENTO, SolicitaGuia.CNPJ, "
                       "servicos.a_tipo"),
        QStringLiteral("FROM SOLICITAGUIA2 SolicitaGuia2"),
        QStringLiteral("INNER JOIN SOLICITAGUIA ON (SOLICITAGUIA.NUMERO = SOLICITAGUIA2.CODIGOCPS2) left JOIN SERVICOS ON "
                       "SERVICOS.CODIGOSERV = SOLICITAGUIA2.CODIGOSERV"),
        QStringLiteral("WHERE SolicitaGuia2.CODIGOCPS2 = :NUMERO AND (SolicitaGuia2.DESATIVAR IS NULL OR SolicitaGuia2.DESATIVAR <> '1')"),
        QStringLiteral("ORDER BY servicos.a_tipo, SolicitaGuia2.INDICE"), QStringLiteral("ASC")});
}

TFicha_Tiss2Sol::~TFicha_Tiss2Sol() = default;

// Gives an empty document when the request does not exist, and by then the opener's fields are
// already used up. A request that exists but has no active items still gives one page, with its
// numbered item lines blank.
report::Document TFicha_Tiss2Sol::Documento(int numero)
{
    using namespace report;
    // What the opener set is taken now and forgotten, so that an opener
    // that sets nothing prints with the layout's defaults.
    const bool mudarEmpresa = MudarEmpresa;
    const QString razaoOutra = RAZAOSOCIAL, cnpjOutra = w_CNPJSol;
    const QImage assinatura = Assinatura;
    // Despite its name this counts items to skip, not pages: 5 makes the guide begin with the
    // sixth item. Negative values count as 0.
    const int inicio = qMax(0, NumPagina);
    MudarEmpresa = false;
    RAZAOSOCIAL.clear();
    w_CNPJSol.clear();
    Assinatura = QImage();
    NumPagina = 0;

    Document doc;
    Solicitacao->close();
    Solicitacao->setParam(QStringLiteral("NUMERO"), numero);
    Solicitacao->open();
    if (Solicitacao->isEmpty()) {
        Solicitacao->close();
        return doc;
    }
    db::Query* s = Solicitacao;
    const int convenio = guiasol::inteiro(s, "CONVENIO");
    const QString medresp = guiasol::campo(s, "MEDRESP");
    // The CNPJ of this row is the executing contractor's, for fields 30, 31 and 40; the requesting
    // contractor's number in field 13 is worked out separately from the company.
    const QVariantMap sol = guiastiss::linha(QStringLiteral("SELECT TPQUELVARD, CNPJ, A_HORA FROM SOLICITAGUIA WHERE NUMERO = :N"),
                                          {{QStringLiteral("N"), numero}});
    // The request's own patient and attendance, read here: the shared records stay where the user left them.
    const QVariantMap pac = guiastiss::linha(QStringLiteral("SELECT VALIDADE, CARTAO FROM PACIENTE WHERE CODIGOPAC = :P"),
                                          {{QStringLiteral("P"), guiasol::inteiro(s, "CODIGOPAC")}});
    // A request without an attendance gets an empty map, which leaves the plan, main guide,
    // accident and illness fields blank and makes the request elective.
    const QVariantMap cps =
        guiasol::campo(s, "CODIGOCPS").isEmpty()
            ? QVariantMap()
            : guiastiss::linha(QStringLiteral("SELECT A_GUIA, PLANO, CODIGOPLA, ORIGEM, INDICAACIDENTE, TIPODOENCA, TEMPODOENCA, TEMPODOENCAUND "
                                           "FROM CPS1 WHERE CODIGOCPS = :C"),
                            {{QStringLiteral("C"), guiasol::inteiro(s, "CODIGOCPS")}});
    const QString plano = tiss2SolDe(cps, "PLANO").isEmpty()
                              ? QString()
                              : tiss2SolDe(guiastiss::linha(QStringLiteral("SELECT DESCRICAO FROM CONVPLANO WHERE CODIGO = :P"),
                                                         {{QStringLiteral("P"), cps.value(QStringLiteral("PLANO"))}}),
                                           "DESCRICAO");
    // Time and unit are joined by a slash as soon as either is present: "12" and "A" give "12/A",
    // and "12" alone gives "12/". With both empty the text stays empty, so no lone slash prints.
    QString tempoDoenca = tiss2SolDe(cps, "TEMPODOENCA");
    if (!tempoDoenca.isEmpty() || !tiss2SolDe(cps, "TEMPODOENCAUND").isEmpty()) tempoDoenca += QLatin1Char('/') + tiss2SolDe(cps, "TEMPODOENCAUND");

    // The requesting professional among the requesters, and the in-house one with that council number.
    const QVariantMap solicitante =
        medresp.isEmpty() ? QVariantMap()
                          : guiastiss::linha(QStringLiteral("SELECT FIRST 1 MedicoSolicitante.NOME, MedicoSolicitante.TIPOCONSELHO, Tiss12.DESCRICAO, "
                                                         "MedicoSolicitante.unimed FROM MEDICOSOLICITANTE LEFT JOIN TISS12 Tiss12 ON "
                                                         "(Tiss12.CODIGO = MedicoSolicitante.TIPOCONSELHO) WHERE MedicoSolicitante.CREMEB = :C "
                                                         "ORDER BY MedicoSolicitante.INDICE"),
                                          {{QStringLiteral("C"), medresp.toInt()}});
    // Only a professional whose speciality has a CBO code is found here, so without one the UF of
    // field 19 stays blank together with field 20. The council number is bound as text, whereas
    // the lookup among the requesters binds it as a number.
    const QVariantMap interno =
        medresp.isEmpty() ? QVariantMap()
                          : guiastiss::linha(QStringLiteral("SELECT FIRST 1 ESPECIALIDADE.CBO, MEDICOS.UFCREMEB FROM MEDICOS INNER JOIN ESPECIALIDADE ON "
                                                         "(ESPECIALIDADE.CODESP = MEDICOS.ESPECIAL) WHERE MEDICOS.A_CREMEB = :C AND "
                                                         "(ESPECIALIDADE.CBO IS NOT NULL) AND ESPECIALIDADE.CBO <> ''"),
                                          {{QStringLiteral("C"), medresp}});
    QString conselho;
    // A requester without a council type is printed under CRM, and one with a type as the type, a
    // hyphen and its description. If no requester was found, field 17 stays empty even when a
    // council number is printed in field 18.
    if (!solicitante.isEmpty())
        conselho = tiss2SolDe(solicitante, "TIPOCONSELHO").isEmpty()
                       ? QStringLiteral("CRM-Conselho Regional de Medicina")
                       : tiss2SolDe(solicitante, "TIPOCONSELHO") + QLatin1Char('-') + tiss2SolDe(solicitante, "DESCRICAO");

    // The contractor: the workstation's company or the one the opener chose;
    // for a cooperative, field 13 is the requesting professional's code there.
    QString empresa, cnpj, cnes;
    QImage logoEmpresa;
    // The company record is shared, so it is read only if it is already open and has a row, and it
    // is neither moved nor closed here. Otherwise name, number, CNES and logo stay empty.
    if (db::Query* emp = DadosEmpresa()->Empresas; emp && emp->active() && !emp->isEmpty()) {
        empresa = guiasol::campo(emp, "RAZAOSOCIAL");
        cnpj = guiasol::campo(emp, "CNPJ");
        cnes = guiasol::campo(emp, "CNES");
        // ocultaLogo() holds back the company's logo only; the insurer's logo is drawn whenever
        // there is one.
        if (db::Field* f = emp->findField(QStringLiteral("LOGO")); !guiastiss::ocultaLogo() && f && !f->isNull())
            logoEmpresa = QImage::fromData(f->value().toByteArray());
    }
    // The opener's choice is tested first and so wins over the cooperative's code. It replaces the
    // name and number alone: CNES and logo remain those of the workstation's company. The
    // cooperative's code is used only when the company has a CNPJ and the requester was found.
    if (mudarEmpresa) {
        empresa = razaoOutra;
        cnpj = cnpjOutra;
    } else if (!cnpj.isEmpty() && guiasol::inteiro(s, "FROMCONVENIO") == 3 && !solicitante.isEmpty()) {
        cnpj = tiss2SolDe(solicitante, "UNIMED");
    }

    // The executing contractor the request is made for.
    const QString cnpjExecutante = tiss2SolDe(sol, "CNPJ");
    // Several rows may share a CNPJ; the one with the lowest INDICE gives the name and CNES. With
    // no CNPJ in the request the lookup is skipped and both stay blank.
    const QVariantMap executante = cnpjExecutante.isEmpty()
                                       ? QVariantMap()
                                       : guiastiss::linha(QStringLiteral("SELECT FIRST 1 NOME, CNES FROM SOLICITANTE WHERE CNPJ = :C ORDER BY INDICE"),
                                                       {{QStringLiteral("C"), cnpjExecutante}});

    // The procedures, with the codes the insurer bills them under.
    guiastiss::posicionaConvenio(convenio);
    const codtiss::Convenio tabelas = codtiss::leConvenio(convenio);
    codtiss::TabelasTiss tt;
    // Decides two things that must agree: whether items carry a value, and whether column 29 is
    // headed as a value or as an authorised quantity.
    const bool comValor = LeParametro(QStringLiteral("SolicitaParaExecutante")) == QLatin1String("S");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    std::vector<Tiss2SolItem> itens;
    CPSAut->close();
    CPSAut->setParam(QStringLiteral("NUMERO"), numero);
    CPSAut->open();
    int n = 0;
    // The counter advances on skipped rows too, so it is the row's position in the query's order:
    // with inicio 2 and four rows, the third and fourth are kept.
    for (CPSAut->first(); !CPSAut->eof(); CPSAut->next(), ++n) {
        if (n < inicio) continue;
        const QString requerido = guiasol::campo(CPSAut, "CODIGOAMB");
        const QString codigo = guiastiss::apelido(requerido);
        const QString mascarado = core::MascaraCodAmb(codigo);
        db::Field* valor = CPSAut->fieldByName(QStringLiteral("VALOR"));
        // The values are matched to the fields of Tiss2SolItem by position, and since all of them
        // are QString a swapped pair would still compile. The table is looked up with the unmasked
        // code, and the plain code is printed when the mask comes back empty. A value of 1234.5
        // becomes "1.234,50"; a null one stays blank, unlike a zero.
        itens.push_back({guiasol::campo(CPSAut, "A_TIPO"), tt.honorario(codigo, tabelas), mascarado.isEmpty() ? codigo : mascarado,
                         guiasol::campo(CPSAut, "PROCEDIMENTO"), guiasol::campo(CPSAut, "QUANTIDADE"),
                         comValor && !valor->isNull() ? br.toString(valor->asFloat(), 'f', 2) : QString(), guiasol::campo(CPSAut, "SENHA"),
                         tiss2SolData(CPSAut->fieldByName(QStringLiteral("VALIDADE"))->value())});
    }
    CPSAut->close();
    // Pages of five, a new page where the service type changes.
    std::vector<std::vector<const Tiss2SolItem*>> paginas;
    // With five to a page, seven items of one type followed by two of another give pages of 5, 2
    // and 2. The empty test must stay first, as back() needs a page, and front() finds an item
    // because a page is filled as soon as it is made. Pages hold pointers into itens, so that list
    // must not grow or be reordered from here on.
    for (const Tiss2SolItem& i : itens) {
        if (paginas.empty() || paginas.back().size() == static_cast<size_t>(tiss2sol::kItensPorPagina) ||
            paginas.back().front()->tipo != i.tipo)
            paginas.emplace_back();
        paginas.back().push_back(&i);
    }
    // Keeps the guide printable when there is no active item or the skip went past the last one;
    // the drawing loop then meets a page without a first item.
    if (paginas.empty()) paginas.emplace_back();

    Report r;
    r.title = QStringLiteral("GUIA DE SERVIÇO PROFISSIONAL / SERVIÇO AUXILIAR DE DIAGNÓSTICO E TERAPIA - SP/SADT");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    // In millimetres, A4 landscape is 297 wide, so L is 281 after two margins of 8. The height
    // left is 194, which the bands of 192 fit into.
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 5.5);
    const Font val(QStringLiteral("Arial"), 8);
    const Font secao(QStringLiteral("Arial"), 7, true);
    // No null test is needed: empty data gives a null image, and the drawing below skips that.
    const QImage logoConvenio = QImage::fromData(s->fieldByName(QStringLiteral("LOGOMARCA"))->value().toByteArray());
    const QString dataSol = guiasol::campoData(s, "A_DATA");
    const QTime horaSol = sol.value(QStringLiteral("A_HORA")).toTime();
    // A missing or invalid hour leaves the date alone, without a trailing blank.
    const QString dataHoraSol = horaSol.isValid() ? dataSol + QLatin1Char(' ') + horaSol.toString(QStringLiteral("hh:mm")) : dataSol;
    const QString carater = tiss2sol::carater(tiss2SolDe(cps, "CODIGOPLA").toInt(), tiss2SolDe(cps, "ORIGEM"));

    Band* anterior = nullptr;
    for (size_t p = 0; p < paginas.size(); ++p) {
        const std::vector<const Tiss2SolItem*>& pag = paginas[p];
        // One band a page, each further one on a sheet of its own.
        Band& b = anterior ? anterior->addChild(192) : r.addBand(BandType::Detail, 192);
        // Left false on the first page, which has no earlier sheet to leave.
        b.forceNewPage = anterior != nullptr;
        anterior = &b;
        // The value gets a fixed height of 4 starting 3.3 below the top, so in a box 8 high it
        // ends at 7.3. In the taller boxes the space does not grow with the box. An empty value
        // adds no label, leaving the frame and its title.
        const auto caixa = [&b, rot, val](double x, double y, double w, double h, const QString& titulo, const QString& valor = {}) {
            b.addShape(x, y, w, h, ShapeType::Rectangle);
            b.addLabel(x + 0.8, y + 0.4, w - 1.6, 2.6, titulo, rot);
            if (!valor.isEmpty()) b.addLabel(x + 0.8, y + 3.3, w - 1.6, 4, valor, val);
        };
        const auto titulo = [&b, secao](double y, double w, const QString& t) { b.addLabel(0, y, w, 3, t, secao); };
        if (!logoConvenio.isNull()) b.addImage(0, 0, 35, 11, logoConvenio);
        if (!logoEmpresa.isNull()) b.addImage(L - 35, 0, 35, 11, logoEmpresa);
        b.addLabel(40, 0.5, L - 80, 5, QStringLiteral("GUIA DE SERVIÇO PROFISSIONAL"), Font(QStringLiteral("Arial"), 10, true)).align =
            Align::Center;
        b.addLabel(40, 5.5, L - 80, 5, QStringLiteral("/ SERVIÇO AUXILIAR DE DIAGNÓSTICO E TERAPIA - SP/SADT"),
                   Font(QStringLiteral("Arial"), 10, true))
            .align = Align::Center;
        // Fields 5 and 6 have room for one password and one validity, and the page's first item
        // supplies them; on a page without items this is null and both stay blank.
        const Tiss2SolItem* primeiro = pag.empty() ? nullptr : pag.front();

        caixa(0, 12, 35, 8, QStringLiteral("1- Registro ANS"), guiasol::campo(s, "ANS"));
        caixa(36, 12, 35, 8, QStringLiteral("2- Nº"), guiasol::campo(s, "NUMERO"));
        caixa(72, 12, 45, 8, QStringLiteral("3-Nº Guia Principal"), tiss2SolDe(cps, "A_GUIA"));
        // The request's own date serves here and again as the issue date in field 7.
        caixa(118, 12, 35, 8, QStringLiteral("4 -Data Autorização"), dataSol);
        caixa(154, 12, 45, 8, QStringLiteral("5 -Senha"), primeiro ? primeiro->senha : QString());
        caixa(200, 12, 40, 8, QStringLiteral("6 -Data de Validade da Senha"), primeiro ? primeiro->validade : QString());
        caixa(241, 12, L - 241, 8, QStringLiteral("7 -Data de Emissão da Guia"), dataSol);

        titulo(21, 80, QStringLiteral("Dados do Beneficiário"));
        caixa(0, 24, 60, 8, QStringLiteral("8 -Número da Carteira"), guiasol::campo(s, "MATRICULA"));
        caixa(61, 24, 55, 8, QStringLiteral("9 -Plano"), plano);
        caixa(117, 24, 30, 8, QStringLiteral("10 -Validade da Carteira"), tiss2SolData(pac.value(QStringLiteral("VALIDADE"))));
        caixa(148, 24, L - 148 - 56, 8, QStringLiteral("11 -Nome"), guiasol::campo(s, "A_NOME"));
        caixa(L - 55, 24, 55, 8, QStringLiteral("12 -Nº do Cartão Nacional de Saúde"), tiss2SolDe(pac, "CARTAO"));

        titulo(33, 80, QStringLiteral("Dados do Contratado Solicitante"));
        caixa(0, 36, 60, 8, QStringLiteral("13 -Código na Operadora / CNPJ / CPF"), cnpj);
        caixa(61, 36, L - 61 - 36, 8, QStringLiteral("14 -Nome do Contratado"), empresa);
        caixa(L - 35, 36, 35, 8, QStringLiteral("15 - Código CNES"), cnes);
        caixa(0, 45, 95, 8, QStringLiteral("16 - Nome do Profissional Solicitante"), tiss2SolDe(solicitante, "NOME"));
        caixa(96, 45, 60, 8, QStringLiteral("17 - Conselho Profissional"), conselho);
        caixa(157, 45, 35, 8, QStringLiteral("18 - Número no Conselho"), medresp);
        caixa(193, 45, 14, 8, QStringLiteral("19 -UF"), tiss2SolDe(interno, "UFCREMEB"));
        caixa(208, 45, 25, 8, QStringLiteral("20 -Código CBOS"), tiss2SolDe(interno, "CBO"));
        caixa(234, 45, L - 234, 8, QStringLiteral("21 -Data/Hora da Solicitação"), dataHoraSol);

        titulo(54, 80, QStringLiteral("Dados da Solicitação / Procedimentos e Exames Solicitados"));
        caixa(0, 57, 55, 8, QStringLiteral("22 -Carácter da Solicitação"), carater);
        // Starts at 8 so that the legend stands to the right of the single letter printed at the
        // box's left edge.
        b.addLabel(8, 61, 46, 3, QStringLiteral("E-Eletiva   U-Urgência/Emergência"), rot);
        caixa(56, 57, 25, 8, QStringLiteral("23 - Cid 10"), guiasol::campo(s, "A_CID"));
        caixa(82, 57, L - 82, 8,
              QStringLiteral("24 -Indicação Clinica (obrigatório se pequena cirurgia, terapia, consulta referenciada e alto custo)"),
              boletim::descricaoCid(guiasol::campo(s, "A_CID")));

        // Left edges of the five columns plus the right edge of the last, so column c runs from
        // xs[c] to xs[c + 1] and the heading loop can read one entry beyond the last column.
        const double xs[] = {0, 20, 50, 200, 240, L};
        const QString colunas[] = {QStringLiteral("25-Tabela"), QStringLiteral("26-Codigo do Procedimento"), QStringLiteral("27 - Descrição"),
                                   QStringLiteral("28 - Quant. Sol."),
                                   comValor ? QStringLiteral("29 - Valor") : QStringLiteral("29 -Quant Autoriz")};
        // Five lines of 5.5 and 4 for the headings make 31.5, so the frame ends at 97.5, just
        // above the next section's title at 98. A larger kItensPorPagina would run into that
        // section unless everything below moved down.
        b.addShape(0, 66, L, 4 + 5.5 * tiss2sol::kItensPorPagina, ShapeType::Rectangle);
        for (int c = 0; c < 5; ++c) b.addLabel(xs[c] + 1, 66.5, xs[c + 1] - xs[c] - 2, 3, colunas[c], rot);
        for (int i = 0; i < tiss2sol::kItensPorPagina; ++i) {
            const double y = 70 + i * 5.5;
            b.addLabel(1, y + 0.8, 5, 3, QString::number(i + 1) + QLatin1Char('-'), rot);
            // Skips only after the line number is drawn, so unused lines keep their numbers.
            // Numbering starts at 1 again on each page.
            if (i >= static_cast<int>(pag.size())) continue;
            const Tiss2SolItem& it = *pag[static_cast<size_t>(i)];
            b.addLabel(6, y, 13, 4, it.tabela, val);
            b.addLabel(xs[1] + 1, y, 28, 4, it.codigo, val);
            // The text is cut at 80 characters to suit the single line of this column.
            b.addLabel(xs[2] + 1, y, xs[3] - xs[2] - 2, 4, it.descricao.left(80), val);
            b.addLabel(xs[3] + 1, y, 38, 4, it.quantidade, val).align = Align::Right;
            b.addLabel(xs[4] + 1, y, L - xs[4] - 3, 4, it.valor, val).align = Align::Right;
        }

        titulo(98, 80, QStringLiteral("Dados do Contratado Executante"));
        caixa(0, 101, 60, 8, QStringLiteral("30 - Código na Operadora / CNPJ / CPF"), cnpjExecutante);
        caixa(61, 101, L - 61 - 36, 8, QStringLiteral("31 - Nome do Contratado"), tiss2SolDe(executante, "NOME"));
        caixa(L - 35, 101, 35, 8, QStringLiteral("40- Código CNES"), tiss2SolDe(executante, "CNES"));
        // From here to field 45a the boxes are given no value, so only frames and titles print.
        caixa(0, 110, 15, 8, QStringLiteral("32-T.L."));
        caixa(16, 110, 110, 8, QStringLiteral("33-34-35-Logradouro - Número - Complemento"));
        caixa(127, 110, 60, 8, QStringLiteral("36 - Município"));
        caixa(188, 110, 15, 8, QStringLiteral("37 - UF"));
        caixa(204, 110, 35, 8, QStringLiteral("38 - Cód. IBGE"));
        caixa(240, 110, L - 240, 8, QStringLiteral("39 - CEP"));
        caixa(0, 119, 55, 8, QStringLiteral("40a - Código na Operadora / CPF do exec. complementar"));
        caixa(56, 119, 90, 8, QStringLiteral("41-Nome do Profissional Executante/Complementar"));
        caixa(147, 119, 30, 8, QStringLiteral("42 - Conselho Profissional "));
        caixa(178, 119, 30, 8, QStringLiteral("43 - Número Conselho"));
        caixa(209, 119, 12, 8, QStringLiteral("44 - UF"));
        caixa(222, 119, 25, 8, QStringLiteral("45 - Código CBO S"));
        caixa(248, 119, L - 248, 8, QStringLiteral(" 45a - Grau de Participação"));

        titulo(128, 80, QStringLiteral("Dados do Atendimento "));
        // This box is 11 high to hold two lines of legend, which start at 10 to leave the left
        // edge to the code.
        caixa(0, 131, 150, 11, QStringLiteral("46-Tipo Atendimento"), tiss2SolDe(sol, "TPQUELVARD"));
        b.addLabel(10, 134.5, 139, 3,
                   QStringLiteral("01-Remoção  02-Pequena Cirurgia  03-Terapias  04-Consulta  05-Exame  06-Atendimento Domiciliar"), rot);
        b.addLabel(10, 137.5, 139, 3, QStringLiteral("07-SADT Internado  08-Quimioterapia  09-Radioterapia  10-TRS-Terapia Renal Substitutiva"),
                   rot);
        caixa(151, 131, 35, 11, QStringLiteral("47-Indicação de Acidente"), tiss2SolDe(cps, "INDICAACIDENTE"));
        // A constant, the same on each guide, and not read from the attendance.
        caixa(187, 131, 20, 11, QStringLiteral("48-Tipo de Saída"), QStringLiteral("2"));
        b.addLabel(208, 128, 60, 3, QStringLiteral("Consulta Referência"), secao);
        caixa(208, 131, 30, 11, QStringLiteral("49 -Tipo de Doença"), tiss2SolDe(cps, "TIPODOENCA"));
        caixa(239, 131, L - 239, 11, QStringLiteral("50 -Tempo de Doença"), tempoDoenca);

        titulo(143, 80, QStringLiteral("Procedimentos e Exames realizados"));
        // Thirteen edges for twelve columns, paired as in the item table above. Only the headings
        // are drawn; the section gets no rows from the data.
        const double xr[] = {0, 20, 35, 50, 62, 85, 185, 197, 207, 217, 235, 258, L};
        const char* realizados[] = {"51-Data", "52-Inicio", "53-Final", "54-Tabela", "55-Código", "56-Descrição do Procedimento", "57-Qtde",
                                    "58-Via", "59-Tec.", "60%-Red/Acresc", "61-Valor Unitário R$", "62-Valor Total R$"};
        b.addShape(0, 146, L, 12, ShapeType::Rectangle);
        for (int c = 0; c < 12; ++c) b.addLabel(xr[c] + 0.8, 146.5, xr[c + 1] - xr[c] - 1.6, 2.6, QString::fromUtf8(realizados[c]), rot);

        caixa(0, 159, L, 9, QStringLiteral("63-Data e Assinatura de Procedimentos em Série"));
        // Ten slots share the width evenly: with L at 281 each is 28.1 wide, and its label 25.1,
        // which keeps neighbours apart.
        for (int i = 0; i < 10; ++i)
            b.addLabel(2 + i * (L / 10), 163.5, L / 10 - 3, 3, QString::number(i + 1) + QStringLiteral("- ___/___/___ ______"), rot);

        caixa(0, 169, 60, 8, QStringLiteral("64-Observação"));
        const char* totais[] = {"65-Total de Procedimentos R$", "66-Total Taxas e Aluguéis R$", "67-Total de Materiais R$",
                                "68-Total de Medicamentos R$", "69-Total Diárias R$", "70-Total Gases Medicinais R$", "71-Total Geral da Guia R$"};
        // What remains to the right of field 64 is shared by seven totals: 220 / 7 is about 31.4
        // with L at 281. Each box is drawn 1 narrower than its share, which makes the gap between
        // them.
        const double wt = (L - 61) / 7;
        for (int c = 0; c < 7; ++c) caixa(61 + c * wt, 169, wt - 1, 8, QString::fromUtf8(totais[c]));

        const char* assinaturas[] = {"86-Data e Assinatura do Solicitante", "87-Data e Assinatura do Responsavel pela Autorização",
                                     "88-Data e Assinatura do Beneficiário ou Responsável", "89-Data e Assinatura do Prestador Executante"};
        const double wa = L / 4;
        for (int c = 0; c < 4; ++c) {
            caixa(c * wa, 178, wa - 1, 12, QString::fromUtf8(assinaturas[c]));
            b.addLabel(c * wa + 1, 186, 25, 3, QStringLiteral("____/____/____"), rot);
        }
        // Belongs to field 86, the first of the four: it spans 28 to 68, clear of the date line
        // that ends at 26 and inside the box, which ends at about 69. It is repeated on each page.
        if (!assinatura.isNull()) b.addImage(28, 180.5, 40, 9, assinatura);
        // Counts the pages of this document from 1, even when NumPagina made the list start
        // further on.
        b.addLabel(L - 30, 189.5, 30, 2.5, QStringLiteral("Pág: ") + QString::number(p + 1), rot).align = Align::Right;
    }
    doc = r.layout();
    Solicitacao->close();
    return doc;
}
