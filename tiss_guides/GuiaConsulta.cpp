/*
 * Prints the consultation guide of one attendance in one of three layouts. The constructor draws
 * the page once, with boxes whose contents are lambdas that read the object's fields, and
 * Documento() then refills those fields from the database and lays the page out. The caller
 * therefore sets atendimento, medico and assinatura first, and may print several attendances in
 * turn with one object. The insurer's type and a set of system parameters decide many exceptions,
 * and later assignments override earlier ones, so the order of the calculation is part of the
 * rules.
 */
#include "tiss_guides/GuiaConsulta.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

#include "billing_reports/CodigosTiss.h"
#include "core/Documentos.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "tiss_guides/GuiasTissApoio.h"
#include "tiss_guides/RegrasGuiasTiss.h"

using namespace report;
using guiastiss::texto;

namespace {

const Font kConsRotulo(QStringLiteral("Times New Roman"), 6);
const Font kConsValor(QStringLiteral("Arial"), 8);
const Font kConsSecao(QStringLiteral("Times New Roman"), 7.5, true);

// One box of a row. A width of 0 asks for a share of the free space, and an empty valor leaves the
// box with its caption alone.
struct ConsCaixa {
    double w;
    QString rotulo;
    std::function<QString()> valor;
};

// A row of numbered boxes; a width of 0 shares what is left.
double consCaixas(Band& b, double y, double L, const std::vector<ConsCaixa>& cx, double hv = 4.8)
{
    // Fixed widths are summed first so that the boxes of width 0 can split the rest equally. With
    // L = 190 and widths 35, 0 and 0, fixo is 35, livres is 2 and each free box gets 77.5.
    double fixo = 0;
    int livres = 0;
    for (const ConsCaixa& c : cx) {
        fixo += c.w;
        if (c.w <= 0) ++livres;
    }
    // The test avoids a division by zero when every box has a fixed width. Such a row is not
    // stretched to L, and fixed widths that add up to more than L would make the share negative.
    const double resto = livres ? (L - fixo) / livres : 0;
    double x = 0;
    for (const ConsCaixa& c : cx) {
        const double w = c.w > 0 ? c.w : resto;
        b.addShape(x, y, w, 3.2 + hv, ShapeType::Rectangle, 0.15);
        b.addLabel(x + 0.6, y + 0.2, w - 1.2, 2.8, c.rotulo, kConsRotulo);
        // An empty std::function throws when called, so boxes built with nullptr must be skipped
        // here.
        if (c.valor) {
            Item& v = b.addExpression(x + 0.8, y + 3.0, w - 1.6, hv - 0.2, c.valor);
            v.font = kConsValor;
            v.wordWrap = true;
        }
        x += w;
    }
    // Returns the top of the next row, 0.4 below this one. With the default hv of 4.8 the box is
    // 8.0 high, so a row at y = 16 is followed by one at 24.4.
    return y + 3.2 + hv + 0.4;
}

// Draws a shaded heading 3.4 high and returns y + 3.8, which keeps the same 0.4 gap that
// consCaixas() leaves between rows.
double consSecao(Band& b, double y, double L, const QString& t)
{
    Item& i = b.addLabel(0, y, L, 3.4, t, kConsSecao);
    i.background = QColor(225, 225, 225);
    return y + 3.8;
}

// A null value gives an empty string, and so does one that can't be converted to a date, because
// an invalid QDateTime formats as empty text.
QString consData(const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

// The exact text 4.01.00 is tested first, with surrounding blanks ignored. Any other text is left
// to versaoTiss3(), and what that rejects, an empty version included, gets the oldest layout.
TFichaTissConsulta::Layout TFichaTissConsulta::layoutDaVersao(const QString& versao)
{
    if (versao.trimmed() == QLatin1String("4.01.00")) return Layout::v4_01_00;
    return regrastiss::versaoTiss3(versao) ? Layout::v3_00_01 : Layout::Antigo;
}

// The name serves both as the object name and as the key in the registry of forms, so changing one
// also changes how the form is looked up. The final return covers a value outside the enum.
QString TFichaTissConsulta::nomeLayout(Layout l)
{
    switch (l) {
    case Layout::v4_01_00: return QStringLiteral("TFichaTissConsulta2");
    case Layout::v3_00_01: return QStringLiteral("TFichaTissConsulta_03_00_01");
    case Layout::Antigo: return QStringLiteral("TFichaTissConsulta");
    }
    return QString();
}

// The layout is fixed for the life of the object, because monta() draws the page here and is not
// run again. The lambdas it stores keep this object's address, so the report must not outlive it.
TFichaTissConsulta::TFichaTissConsulta(Layout layout, QObject* parent)
    : QObject(parent), m_layout(layout), m_relatorio(std::make_unique<Report>())
{
    setObjectName(nomeLayout(layout));
    monta();
}

// Defined here, where Report is a complete type, which unique_ptr needs in order to delete it.
TFichaTissConsulta::~TFichaTissConsulta() = default;

// h() reads a column of the attendance row and cv() one of the insurer row. Columns are found by
// name at run time, so a misspelt or unselected one raises no error and just hands a null value to
// texto().
QString TFichaTissConsulta::h(const char* nome) const { return texto(m_cab.value(QLatin1String(nome))); }
QString TFichaTissConsulta::cv(const char* nome) const { return texto(m_conv.value(QLatin1String(nome))); }

// Fills every field that the page reads. The attendance row must come first, since it gives the
// insurer code, and the insurer row gives m_tipo, on which later branches depend. Box 9 and the
// value box are assigned several times and the last matching rule wins: a card-terminal number in
// MAQUINETA, for one, replaces whatever was worked out for box 9 outside the 3.00.01 layout.
void TFichaTissConsulta::calcula()
{
    // Every print starts from nothing: values, pictures and lookups of the
    // last attendance are gone.
    m_cab = m_conv = m_prof = m_item = {};
    // Some of these are assigned only under a condition, and m_pagamentos grows by appending, so
    // without the reset a second print would repeat the earlier receipts.
    m_guia = m_cod9 = m_nome10 = m_cnes11 = m_profNome = m_conselho = m_numero = m_uf = m_cbo = m_tabela = m_tipoConsulta = m_codigo =
        m_valor = m_rn = m_titulo = m_rodapeNome = m_rodapeCrm = m_pagamentos = QString();
    m_assinatura = m_logoEmpresa = m_logoConvenio = QImage();
    const bool v4 = m_layout == Layout::v4_01_00, v3 = m_layout == Layout::v3_00_01;

    // The inner join means that an attendance whose patient record is absent returns no row at
    // all, not a row with blank patient columns.
    m_cab = guiastiss::linha(
        QStringLiteral("SELECT C.CODIGOCPS, C.CONVENIO, C.PLANO, C.CODIGOPLA, C.MEDRESP, C.A_GUIA, C.MATRICULA, C.A_VALIDADE, C.PRINCIPAL, "
                       "C.SOLCNPJ, C.MAQUINETA, C.A_DATAFAT, C.A_SITUACAO, C.ESPECIALIDADE, C.INDICAACIDENTE, C.PRENATAL, C.OBSCPS, "
                       "C.LIQUIDO, C.TIPOSAIDA, C.TIPODOENCA, C.TEMPODOENCA, C.TEMPODOENCAUND, C.A_CID, "
                       "P.A_NOME, P.APELIDO, P.NASC, P.CARTAO FROM CPS1 C JOIN PACIENTE P ON "
                       "P.CODIGOPAC = C.CODIGOPAC WHERE C.CODIGOCPS = :C"),
        {{QStringLiteral("C"), atendimento}});
    m_conv = guiastiss::convenio(m_cab.value(QStringLiteral("CONVENIO")).toInt());
    // The type, not the insurer's own code, selects the special cases below, so insurers that
    // share a type share its exceptions.
    m_tipo = m_conv.value(QStringLiteral("FROMCONVENIO")).toInt();
    guiastiss::posicionaConvenio(m_conv.value(QStringLiteral("CONVENIO")).toInt());
    // Section name for parameters kept per insurer: code 12 gives CONVENIO12. LeParametro(), by
    // contrast, is called without any insurer.
    const QString sistema = QStringLiteral("CONVENIO") + cv("CONVENIO");
    db::Query* emp = DadosEmpresa()->Empresas;

    // The insurer's logo is loaded whatever the settings say. The company's logo needs three
    // things: logos not hidden, an open company dataset and a LOGO field that isn't null.
    // Otherwise the empty image from the reset stays.
    m_logoConvenio = guiastiss::imagemBlob(m_conv.value(QStringLiteral("LOGOMARCA")));
    if (!guiastiss::ocultaLogo() && emp->active())
        if (db::Field* f = emp->findField(QStringLiteral("LOGO")); f && !f->isNull()) m_logoEmpresa = guiastiss::imagemBlob(f->value());
    // The signature is looked up by the attendance's MEDRESP, not by medico, which restricts the
    // items alone.
    if (assinatura) m_assinatura = guiastiss::imagem(QStringLiteral("medicos") + h("MEDRESP"), QStringLiteral("RUBRICA"));

    // The item the codes are read from: the principal code's, else the first.
    db::Query itens(SGBD()->Fatura, SGBD()->TransFatura);
    // A medico of 0 switches the professional filter off. The order by date, time and INDICE
    // matters, because the head of the list becomes m_item.
    itens.setSql(QStringLiteral("SELECT CPS2.CODIGOAMB, CPS2.CODIGOAMB1, CPS2.CODIGOSERV, S.A_TIPO FROM CPS2 CPS2 JOIN SERVICOS S ON "
                                "S.CODIGOSERV = CPS2.CODIGOSERV WHERE CPS2.CODIGOCPS2 = :C AND (:M = 0 OR CPS2.A_MEDICOS = :M) "
                                "ORDER BY CPS2.DATA, CPS2.HORA, CPS2.INDICE"));
    itens.setParam(QStringLiteral("C"), atendimento);
    itens.setParam(QStringLiteral("M"), medico);
    itens.open();
    // The rows are kept in memory because the choice of procedure code below searches them more
    // than once, by code and by A_TIPO.
    std::vector<QVariantMap> lista;
    for (; !itens.eof(); itens.next())
        lista.push_back({{QStringLiteral("CODIGOAMB"), guiastiss::campo(itens, "CODIGOAMB")},
                         {QStringLiteral("CODIGOAMB1"), guiastiss::campo(itens, "CODIGOAMB1")},
                         {QStringLiteral("CODIGOSERV"), itens.fieldByName(QStringLiteral("CODIGOSERV"))->asInteger()},
                         {QStringLiteral("A_TIPO"), guiastiss::campo(itens, "A_TIPO")}});
    // With no items m_item stays empty, and the lookups for box 20 that depend on it are skipped.
    if (!lista.empty()) m_item = lista.front();

    // Boxes 9 to 11: the contractor.
    const QString cnpj = guiastiss::campo(emp, "CNPJ");
    // The company's own name and CNES are the starting values, and the branches below replace just
    // what they find.
    m_nome10 = guiastiss::campo(emp, "RAZAOSOCIAL");
    m_cnes11 = guiastiss::campo(emp, "CNES");
    // Anything but S, a missing parameter included, means that the company is the contractor. Its
    // code with the insurer is preferred, and the masked CNPJ is used when that code is empty.
    if (LeParametroSistema(sistema, QStringLiteral("ConsultaContratoSolicitante")) != QLatin1String("S")) {
        m_cod9 = !cv("CODCRED").isEmpty() ? cv("CODCRED") : guiastiss::mascaraDocumento(cnpj);
    } else {
        // Here the requester stands as contractor. SOLCNPJ is looked up first as a company, where
        // the highest INDICE wins among duplicates, then as the CPF of a requesting doctor. If
        // neither is found, box 9 shows SOLCNPJ while the name and CNES remain the company's.
        m_cod9 = m_cab.value(QStringLiteral("SOLCNPJ")).toString();
        const QVariantMap s = guiastiss::linha(QStringLiteral("SELECT NOME, CNES FROM SOLICITANTE WHERE CNPJ = :C ORDER BY INDICE DESC"),
                                               {{QStringLiteral("C"), h("SOLCNPJ")}});
        if (!s.isEmpty()) {
            m_nome10 = texto(s.value(QStringLiteral("NOME")));
            // A requester without a CNES leaves the company's number in box 11.
            if (!texto(s.value(QStringLiteral("CNES"))).isEmpty()) m_cnes11 = texto(s.value(QStringLiteral("CNES")));
        } else {
            const QVariantMap m = guiastiss::linha(QStringLiteral("SELECT NOME FROM MEDICOSOLICITANTE WHERE CPF = :C"), {{QStringLiteral("C"), h("SOLCNPJ")}});
            if (!m.isEmpty()) {
                m_cod9 = h("SOLCNPJ");
                m_nome10 = texto(m.value(QStringLiteral("NOME")));
                // The company's CNES must not stand beside the name of an individual doctor, so
                // box 11 is emptied.
                m_cnes11.clear();
            }
        }
    }
    // For this type and situation the doctor's own billing record replaces the contractor chosen
    // above. The code is the first non-empty one of CREDENCIADO, CPF and CNPJ; box 11 is not
    // touched, and without a record nothing changes.
    if (v3 && m_tipo == 27 && h("A_SITUACAO") == QLatin1String("4")) {
        const QVariantMap m = guiastiss::linha(QStringLiteral("SELECT CREDENCIADO, CPF, CNPJ, RAZAOSOCIAL FROM MEDICOCOBRANCA WHERE "
                                                              "A_MEDICOS = :M AND CONVENIO = :C"),
                                               {{QStringLiteral("M"), h("MEDRESP").toInt()}, {QStringLiteral("C"), h("CONVENIO").toInt()}});
        if (!m.isEmpty()) {
            const QString cred = texto(m.value(QStringLiteral("CREDENCIADO"))), cpf = texto(m.value(QStringLiteral("CPF")));
            m_cod9 = !cred.isEmpty() ? cred : !cpf.isEmpty() ? cpf : texto(m.value(QStringLiteral("CNPJ")));
            m_nome10 = texto(m.value(QStringLiteral("RAZAOSOCIAL")));
        }
    }

    // Box 2 and the value box.
    regrastiss::DadosNumeroGuia d;
    // Gathers all that numeroGuiaConsulta() needs, so that the rule itself runs without database
    // access here. The guide number and SOMA_GUIA are passed as raw variants, which keeps a null
    // distinct from 0 or empty text.
    d.tipo = m_tipo;
    d.aGuia = m_cab.value(QStringLiteral("A_GUIA"));
    d.codCred = cv("CODCRED");
    d.atendimento = atendimento;
    d.somaGuia = m_conv.value(QStringLiteral("SOMA_GUIA"));
    d.numeraGuiaUnimed = LeParametro(QStringLiteral("NumeraGuiaUnimed"));
    d.numeraGuiaTissConab = LeParametro(QStringLiteral("NumeraGuiaTissConab"));
    d.mensagemAutorizacao = LeParametro(QStringLiteral("MensagemAutorizaçao")) == QLatin1String("S");
    m_guia = regrastiss::numeroGuiaConsulta(d, v3);
    const QString liquido = regrastiss::moeda(m_cab.value(QStringLiteral("LIQUIDO")).toDouble());
    // In the 4.01.00 layout type 17 takes precedence over the authorization text. Both are
    // provisional, since the plain amount replaces them further down when a parameter asks for the
    // value.
    if (v4 && m_tipo == 17) m_valor = QStringLiteral("Valor da Consulta: ") + liquido;
    else if (v4 && d.mensagemAutorizacao)
        m_valor = QStringLiteral("Tenho ciência que esta conta está sujeita a alterações após Auditoria, autorizo a sua cobrança junto ao "
                                 "convênio.\n") +
                  consData(m_cab.value(QStringLiteral("A_DATAFAT"))) + QStringLiteral("\n_____________________________");
    // Comes after the contractor rules because a configured terminal number must win over them for
    // types 2 and 18.
    if (v3 && (m_tipo == 2 || m_tipo == 18) && !LeParametro(QStringLiteral("MaquinetaBradescoConsulta")).isEmpty())
        m_cod9 = LeParametro(QStringLiteral("MaquinetaBradescoConsulta"));

    // Box 21: the procedure, the insurer's emergency code for an emergency consultation.
    const QString p = h("PRINCIPAL");
    const QString emerg = m_conv.value(QStringLiteral("CODEMERG")).toString();
    const QString aux = texto(m_item.value(QStringLiteral("CODIGOAMB1")));
    // CODIGOPLA 2 marks an emergency, as the title below also shows. Both this and a principal
    // code that counts as a consultation are required; otherwise the item search in the else
    // branch decides.
    if (regrastiss::codigoConsulta(p) && h("CODIGOPLA").toInt() == 2) {
        // The first item's CODIGOAMB1 wins when present. Without it, a filled CODEMERG is used,
        // one made up of blanks falls back to the principal code with a mask, and an empty one
        // sends the principal code through codigoFaturado().
        if (!emerg.isEmpty()) m_codigo = !aux.isEmpty() ? codtiss::mascara(aux) : !emerg.trimmed().isEmpty() ? codtiss::mascara(emerg.trimmed()) : codtiss::mascara(p);
        else m_codigo = !aux.isEmpty() ? codtiss::mascara(aux) : codtiss::codigoFaturado(p);
    } else {
        // Looks for the item that carries the principal code. Say that code is 111: if its item
        // has CODIGOAMB1 222, the box shows 222 masked. If CODIGOAMB1 is empty or also 111, the
        // item's A_TIPO decides next.
        auto it = std::find_if(lista.begin(), lista.end(), [&p](const QVariantMap& i) { return texto(i.value(QStringLiteral("CODIGOAMB"))) == p; });
        const QString aux1 = it != lista.end() ? texto(it->value(QStringLiteral("CODIGOAMB1"))) : QString();
        if (!aux1.isEmpty() && aux1 != p) m_codigo = codtiss::mascara(aux1);
        else if (it != lista.end() && texto(it->value(QStringLiteral("A_TIPO"))) == QLatin1String("B")) m_codigo = codtiss::codigoFaturado(p);
        else {
            // The principal item is absent or not of type B, so the first type B item in date
            // order supplies the code. If no item has that type, the principal code itself is
            // used.
            auto b = std::find_if(lista.begin(), lista.end(), [](const QVariantMap& i) { return texto(i.value(QStringLiteral("A_TIPO"))) == QLatin1String("B"); });
            m_codigo = codtiss::codigoFaturado(b != lista.end() ? texto(b->value(QStringLiteral("CODIGOAMB"))) : p);
        }
    }
    if (p.isEmpty() && m_codigo == QLatin1String("")) m_codigo.clear();

    // Box 6: the patient's first thirty days of life, the one rule of every guide.
    const bool rn = regrastiss::recemNascido(m_cab.value(QStringLiteral("NASC")).toDate(), m_cab.value(QStringLiteral("A_DATAFAT")).toDate());
    // Age is measured at A_DATAFAT and not today, so a later reprint gives the same answer. The
    // 4.01.00 layout expects the one-letter form.
    m_rn = v4 ? (rn ? QStringLiteral("S") : QStringLiteral("N")) : (rn ? QStringLiteral("Sim") : QStringLiteral("Não"));

    // Box 16 and the professional, 12 to 15.
    if (!h("ESPECIALIDADE").isEmpty())
        m_cbo = texto(guiastiss::linha(m_layout == Layout::Antigo ? QStringLiteral("SELECT CBONOVO AS CBO FROM ESPECIALIDADE WHERE CODESP = :E")
                                                                  : QStringLiteral("SELECT CBO FROM ESPECIALIDADE WHERE CODESP = :E"),
                                       {{QStringLiteral("E"), h("ESPECIALIDADE")}})
                          .value(QStringLiteral("CBO")));
    // CONSELHO falls back to A_CREMEB when CREMEB2 is null. COALESCE does not treat an empty
    // string as null, so an empty CREMEB2 is kept.
    m_prof = guiastiss::linha(QStringLiteral("SELECT A_NOME, A_CREMEB, CREMEB2, COALESCE(CREMEB2, A_CREMEB) AS CONSELHO, TIPOCONSELHO, "
                                             "UFCREMEB, CBOS FROM MEDICOS WHERE A_MEDICOS = :M"),
                              {{QStringLiteral("M"), h("MEDRESP").toInt()}});
    m_profNome = texto(m_prof.value(QStringLiteral("A_NOME")));
    m_uf = texto(m_prof.value(QStringLiteral("UFCREMEB")));
    // This layout prints the council as a TISS code and uses the number with the fallback. The
    // other two print TIPOCONSELHO as stored and CREMEB2 without a fallback.
    if (v3) {
        m_conselho = core::CodigoConselhoTISS(texto(m_prof.value(QStringLiteral("TIPOCONSELHO"))));
        m_numero = texto(m_prof.value(QStringLiteral("CONSELHO")));
        m_rodapeNome = m_profNome;
        m_rodapeCrm = texto(m_prof.value(QStringLiteral("CONSELHO"))) + QLatin1Char('/') + m_uf;
    } else {
        m_conselho = texto(m_prof.value(QStringLiteral("TIPOCONSELHO")));
        m_numero = texto(m_prof.value(QStringLiteral("CREMEB2")));
        // With this parameter the name in the executant box is that of the doctor whose A_CREMEB
        // equals the number just printed. The name under the signature is read from MEDRESP's row
        // again, so the two may differ.
        if (LeParametro(QStringLiteral("Cremeb2")) == QLatin1String("S"))
            m_profNome = texto(guiastiss::linha(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_CREMEB = :C"), {{QStringLiteral("C"), m_numero}})
                                   .value(QStringLiteral("A_NOME")));
        m_rodapeNome = texto(m_prof.value(QStringLiteral("A_NOME")));
        m_rodapeCrm = texto(m_prof.value(QStringLiteral("A_CREMEB")));
    }

    // Box 20: the table of the item's price table, else the charges table.
    const QString camed = LeParametro(QStringLiteral("CAMEDConsultaTiss"));
    // The service's own price table comes first. If it gives nothing, the insurer's TABTAXA is
    // tried with the item's code.
    if (!m_item.isEmpty()) m_tabela = guiastiss::tabelaDoServico(m_item.value(QStringLiteral("CODIGOSERV")).toInt());
    if (m_tabela.isEmpty() && !m_item.isEmpty()) {
        codtiss::TabelasTiss t;
        m_tabela = t.doCodigo(m_conv.value(QStringLiteral("TABTAXA")).toInt(), texto(m_item.value(QStringLiteral("CODIGOAMB"))));
    }
    // Must follow both lookups, because for type 26 the configured value replaces whatever they
    // found.
    if (!camed.isEmpty() && m_tipo == 26) m_tabela = camed;
    m_tipoConsulta = v3 && !camed.isEmpty() && m_tipo == 26 ? camed : h("PRENATAL");

    // Box 22: the value when the insurer or the company asks for it.
    if (v4 && (LeParametroSistema(sistema, QStringLiteral("ImpValorConsultaTISS")) == QLatin1String("S") ||
               LeParametro(QStringLiteral("imprimevalorguiac")) == QLatin1String("S")))
        m_valor = liquido;
    // This layout prints the amount without asking any parameter.
    if (v3) m_valor = liquido;
    // The oldest layout has no value box, so the amount goes into the observation box and needs
    // its own caption there.
    if (m_layout == Layout::Antigo) {
        if (LeParametro(QStringLiteral("imprimevalorguiac")) == QLatin1String("S")) m_valor = QStringLiteral("Valor da Consulta: ") + liquido;
        // Private payment: the receipts of the attendance.
        if (m_tipo == 13) {
            db::Query r(SGBD()->Fatura, SGBD()->TransFatura);
            // In SQL a null EXCLUIDO does not satisfy the comparison, so such receipts are left
            // out along with the deleted ones. The loop reads the amount as field(1), which ties
            // it to VALOR being the second column.
            r.setSql(QStringLiteral("SELECT FORMAP, VALOR FROM RECIBO WHERE CPS = :C AND EXCLUIDO <> 'S'"));
            r.setParam(QStringLiteral("C"), atendimento);
            r.open();
            for (; !r.eof(); r.next())
                m_pagamentos += guiastiss::campo(r, "FORMAP") + QStringLiteral(" -> R$ ") + regrastiss::moeda(r.field(1)->asFloat()) + QLatin1Char('\n');
        }
    }
    // Every plan code but 1, a missing one included, gives the emergency title.
    m_titulo = h("CODIGOPLA").toInt() == 1 ? QStringLiteral("GUIA CONSULTA") : QStringLiteral("GUIA ATENDIMENTO NA EMERGENCIA");
    // A card-terminal number replaces box 9.
    if (m_layout != Layout::v3_00_01 && !h("MAQUINETA").isEmpty()) m_cod9 = h("MAQUINETA");
}

// calcula() must run before layout(), since the boxes read its fields while the page is laid out.
// The title is copied by hand because it is a plain value of the report and not an expression.
Document TFichaTissConsulta::Documento()
{
    calcula();
    m_relatorio->title = m_titulo;
    return m_relatorio->layout();
}

// Goes through Documento(), so every export reads the database again and needs no earlier print.
bool TFichaTissConsulta::exportPdf(const QString& arquivo, QString* erro) { return report::exportPdf(Documento(), arquivo, erro); }

// Draws the page at construction time, before any attendance is loaded, so each variable text must
// be an expression and each picture must be set in beforePrint. The variable y is the top of the
// next free row and runs down the page.
void TFichaTissConsulta::monta()
{
    Report& r = *m_relatorio;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const bool v4 = m_layout == Layout::v4_01_00, v3 = m_layout == Layout::v3_00_01, antigo = m_layout == Layout::Antigo;
    // The whole guide is one band, so its height has to hold the last box. In the 4.01.00 layout y
    // reaches 212.3 after the observation box, and the signatures end at 234.3, below the limit of
    // 240. A taller row needs this checked again.
    Band& b = r.addBand(BandType::Detail, antigo ? 250 : 240);
    // The image items start empty and their addresses are kept in members, so that the pictures
    // can be exchanged for each print.
    m_imLogoConv = &b.addImage(0, 0, 32, 13, QImage());
    m_imLogoEmp = &b.addImage(L - 32, 0, 32, 13, QImage());
    // Copies the pictures even when they are empty, which removes those of the previous
    // attendance. The signature item is created later in monta(), but this lambda runs at print
    // time, when it exists.
    b.beforePrint = [this](Band&) {
        m_imLogoConv->image = m_logoConvenio;
        m_imLogoEmp->image = m_logoEmpresa;
        if (m_imAssinatura) m_imAssinatura->image = m_assinatura;
        return true;
    };
    Item& t = b.addExpression(36, 1, L - 110, 6, [this] { return m_titulo; });
    t.font = Font(QStringLiteral("Times New Roman"), 12, true);
    t.align = Align::Center;
    // Makes an expression for a column of the attendance row. It stores the bare pointer n, so the
    // argument must be a string literal or other text that lives as long as the report.
    const auto c = [this](const char* n) { return [this, n] { return h(n); }; };
    // Same as c, with the column shown as a date and left blank when null.
    const auto d = [this](const char* n) { return [this, n] { return consData(m_cab.value(QLatin1String(n))); }; };
    // Takes the address of a field so that the value is read at print time. Capturing the text
    // itself would freeze the empty string it holds during construction.
    const auto f = [](const QString* s) { return [s] { return *s; }; };
    // The newest layout shows the attendance number in the corner and has the guide number as a
    // box in the first row; the other two put the guide number in the corner.
    if (v4) {
        b.addLabel(36, 7.5, L - 110, 4, QStringLiteral("Versão 4.01.00"), kConsRotulo).align = Align::Center;
        Item& cod = b.addExpression(L - 72, 1, 38, 5, [this] { return QString::number(atendimento); });
        cod.font = Font(QStringLiteral("Arial"), 10, true);
        cod.align = Align::Right;
    } else {
        b.addLabel(L - 72, 0.5, 38, 3, QStringLiteral("2- Nº"), kConsRotulo);
        Item& g = b.addExpression(L - 72, 3.5, 38, 5, f(&m_guia));
        g.font = Font(QStringLiteral("Arial"), 10, true);
    }
    double y = 16;
    if (v4) {
        // The captions carry the form's own box numbers, which don't follow the drawing order: box
        // 26 is drawn before box 7 in this layout.
        y = consCaixas(b, y, L,
                       {{35, QStringLiteral("1-Registro ANS"), [this] { return cv("ANS"); }},
                        {0, QStringLiteral("2- Nº guia Prestador"), f(&m_guia)},
                        {0, QStringLiteral("3 - Número da Guia atribuido pela Operadora"), c("A_GUIA")}});
        y = consSecao(b, y, L, QStringLiteral("Dados do beneficiário"));
        y = consCaixas(b, y, L,
                       {{0, QStringLiteral("4-Número da Carteira"), c("MATRICULA")},
                        {40, QStringLiteral("5-Validade da Carteira"), d("A_VALIDADE")},
                        {45, QStringLiteral("6-Atendimento a RN (Sim ou Não)"), f(&m_rn)}});
        y = consCaixas(b, y, L, {{0, QStringLiteral("26-Nome Social"), c("APELIDO")}});
        y = consCaixas(b, y, L, {{0, QStringLiteral("7-Nome"), c("A_NOME")}});
    } else if (v3) {
        y = consCaixas(b, y, L,
                       {{35, QStringLiteral("1-Registro ANS"), [this] { return cv("ANS"); }},
                        {0, QStringLiteral("2-Numero da Guia Atribuido pela Operadora"), c("A_GUIA")}});
        y = consSecao(b, y, L, QStringLiteral("Dados do Beneficiário"));
        y = consCaixas(b, y, L,
                       {{0, QStringLiteral("4-Número da Carteira"), c("MATRICULA")},
                        {40, QStringLiteral("5-Validade da Carteira"), d("A_VALIDADE")},
                        {45, QStringLiteral("6-Atendimento a RN(Sim ou Não)"), f(&m_rn)}});
        y = consCaixas(b, y, L,
                       {{0, QStringLiteral("7-Nome"), c("A_NOME")}, {50, QStringLiteral("8-Cartão Nacional de Saúde"), c("CARTAO")}});
    } else {
        y = consCaixas(b, y, L,
                       {{35, QStringLiteral("1-Registro ANS"), [this] { return cv("ANS"); }},
                        {40, QStringLiteral("3-Data de Emissão da Guia"), d("A_DATAFAT")},
                        {0, QStringLiteral("Nome do Convênio"), [this] { return cv("A_NOME"); }}});
        y = consSecao(b, y, L, QStringLiteral("Dados do Beneficiário"));
        // The plan's name is resolved at print time from the type, insurer and plan code, so it
        // follows the attendance loaded last.
        y = consCaixas(b, y, L,
                       {{0, QStringLiteral("4-Número da Carteira"), c("MATRICULA")},
                        {0, QStringLiteral("5-Plano"), [this] { return guiastiss::plano(m_tipo, h("CONVENIO").toInt(), h("PLANO").toInt()); }},
                        {35, QStringLiteral("6-Validade da Carteira"), d("A_VALIDADE")}});
        y = consCaixas(b, y, L,
                       {{0, QStringLiteral("7-Nome"), c("A_NOME")}, {50, QStringLiteral("8-Número do Cartão Nacional de Saúde"), c("CARTAO")}});
    }
    y = consSecao(b, y, L, antigo ? QStringLiteral("Dados do Contratado") : QStringLiteral("Dados do Contratado"));
    // The three layouts share this row and its fields, and differ just in the caption of box 9.
    y = consCaixas(b, y, L,
                   {{55, antigo ? QStringLiteral("9-Código na Operadora / CNPJ / CPF") : v3 ? QStringLiteral("9-Código na Operadora ")
                                                                                          : QStringLiteral("9-Código na Operadora / CNPJ / CPF"),
                     f(&m_cod9)},
                    {0, QStringLiteral("10-Nome do Contratado"), f(&m_nome10)},
                    {30, QStringLiteral("11-Código CNES"), f(&m_cnes11)}});
    if (antigo) {
        // The dataset pointer is taken now but its fields are read at print time. DadosEmpresa()
        // must therefore be available when this layout is constructed, and the dataset must still
        // exist when it is printed.
        db::Query* emp = DadosEmpresa()->Empresas;
        y = consCaixas(b, y, L,
                       {{14, QStringLiteral("12-T.Log"), [] { return guiastiss::logradouro(); }},
                        {0, QStringLiteral("13-14-15-Logradouro - Número - Complemento"), [emp] { return guiastiss::campo(emp, "ENDERECO"); }}});
        y = consCaixas(b, y, L,
                       {{0, QStringLiteral("16-Município"), [emp] { return guiastiss::campo(emp, "CIDADE"); }},
                        {12, QStringLiteral("17-UF"), [emp] { return guiastiss::campo(emp, "UF"); }},
                        {25, QStringLiteral("18-Código IBGE"), [emp] { return guiastiss::campo(emp, "CIDADEIBGE"); }},
                        {25, QStringLiteral("19-CEP"), [emp] { return guiastiss::campo(emp, "CEP"); }}});
        y = consCaixas(b, y, L,
                       {{0, QStringLiteral("20-Nome do Profissional Executante"), f(&m_profNome)},
                        {28, QStringLiteral("21-Conselho Profissional"), f(&m_conselho)},
                        {28, QStringLiteral("22-Núm. no Conselho"), f(&m_numero)},
                        {12, QStringLiteral("17-UF"), f(&m_uf)},
                        {24, QStringLiteral("24-Código CBOS"), f(&m_cbo)}});
        y = consSecao(b, y, L, QStringLiteral("Hipótese Diagnóstica"));
        y = consCaixas(b, y, L,
                       {{38, QStringLiteral("25-Tipo de Doença  A-Aguda C-Crônica"), c("TIPODOENCA")},
                        {46, QStringLiteral("26-Tempo de Doença  A-Anos  M-Meses  D-Dias"),
                         [this] { return h("TEMPODOENCA").isEmpty() ? QString() : h("TEMPODOENCA") + QLatin1Char('/') + h("TEMPODOENCAUND"); }},
                        {0, QStringLiteral("27-Indicação de Acidente 0-Trabalho 1-Trânsito 2-Outros"), c("INDICAACIDENTE")}});
        // Only the principal CID has a source. The other three boxes have no expression and print
        // empty, each a quarter of the width.
        y = consCaixas(b, y, L,
                       {{0, QStringLiteral("28- CID Principal"), c("A_CID")},
                        {0, QStringLiteral("29 - CID (2)"), nullptr},
                        {0, QStringLiteral("30 - CID (3)"), nullptr},
                        {0, QStringLiteral("31 - CID (4)"), nullptr}});
        y = consSecao(b, y, L, QStringLiteral("Dados do Atendimento / Procedimento Realizado"));
        y = consCaixas(b, y, L,
                       {{32, QStringLiteral("32-Data do Atendimento"), d("A_DATAFAT")},
                        {26, QStringLiteral("33 -Código Tabela"), f(&m_tabela)},
                        {34, QStringLiteral("34 - Código Procedimento"), f(&m_codigo)},
                        {0, QStringLiteral("35 - Tipo de Consulta 1-Primeira 2-Seguimento 3-Pré-Natal"), c("PRENATAL")}});
        // An attendance without an exit type prints 5, which the caption defines as Alta.
        y = consCaixas(b, y, L,
                       {{0, QStringLiteral("36 - Tipo de Saída 1-Retorno 2-Retorno SADT 3-Referência 4-Internação 5-Alta"),
                         [this] { return h("TIPOSAIDA").isEmpty() ? QStringLiteral("5") : h("TIPOSAIDA"); }}});
        // Joins the value, the receipts and the observation, adding a line break only between
        // parts that have text. With no value, one receipt and an observation, the result is two
        // lines with no blank one on top; trimmed() drops the break that calcula() leaves after
        // the last receipt.
        Item& v = b.addExpression(0.8, y + 3, L - 1.6, 20, [this] {
            QString t = m_valor;
            if (!m_pagamentos.isEmpty()) t += (t.isEmpty() ? QString() : QStringLiteral("\n")) + m_pagamentos.trimmed();
            const QString obs = guiastiss::textoSimples(h("OBSCPS"));
            if (!obs.isEmpty()) t += (t.isEmpty() ? QString() : QStringLiteral("\n")) + obs;
            return t;
        });
        v.font = kConsValor;
        v.wordWrap = true;
        b.addShape(0, y, L, 24, ShapeType::Rectangle, 0.15);
        b.addLabel(0.6, y + 0.2, 60, 2.8, QStringLiteral("37 - Observação"), kConsRotulo);
        y += 24.5;
        // Without a date, both signature boxes get blanks and slashes to be filled in by hand.
        const auto dataAss = [this] {
            const QVariant dt = m_cab.value(QStringLiteral("A_DATAFAT"));
            return dt.isNull() ? QStringLiteral("      /      /") : consData(dt);
        };
        consCaixas(b, y, L,
                   {{0, QStringLiteral("38 - Data e Assinatura do Médico"), dataAss},
                    {0, QStringLiteral("39 - Data e Assinatura do Beneficiário ou Responsável"), dataAss}},
                   14);
        // Lies within box 38: with L = 190 that box is 95 wide and the picture spans 45 to 90. The
        // 12 of height starting at y + 4 also fit inside the box's 17.2.
        m_imAssinatura = &b.addImage(45, y + 4, 45, 12, QImage());
        // The oldest layout is complete here; everything below is drawn for the two newer ones.
        return;
    }
    y = consCaixas(b, y, L,
                   {{0, QStringLiteral("12-Nome do Profissional Executante"), f(&m_profNome)},
                    {24, QStringLiteral("13-Conselho Profissional"), f(&m_conselho)},
                    {26, QStringLiteral("14-Núm. no Conselho"), f(&m_numero)},
                    {10, QStringLiteral("15-UF"), f(&m_uf)},
                    {22, v3 ? QStringLiteral("16-Código CBO") : QStringLiteral("16-Código CBOS"), f(&m_cbo)}});
    y = consSecao(b, y, L, QStringLiteral("Dados do Atendimento / Procedimento Realizado"));
    // Boxes 28 and 29 print fixed values, not data of the attendance, and box 27 stays empty.
    if (v4)
        y = consCaixas(b, y, L,
                       {{0, QStringLiteral("17-Indicação de Acidente (acidente ou doença relacionada)"), c("INDICAACIDENTE")},
                        {40, QStringLiteral("27-Indicador Cobertura Especial"), nullptr},
                        {24, QStringLiteral("28 -Regime Atend."), [] { return QStringLiteral("01"); }},
                        {32, QStringLiteral("29 - Saúde Ocupacional."), [] { return QStringLiteral("N"); }}});
    else
        y = consCaixas(b, y, L, {{0, QStringLiteral("17-Indicação de Acidente(Acidente ou doença relacionada)"), c("INDICAACIDENTE")}});
    // The row is taller in the 4.01.00 layout because its value box may hold the authorization
    // text, which spans several lines. The other layout prints a single amount there.
    y = consCaixas(b, y, L,
                   {{34, v4 ? QStringLiteral("18 -Data do Atendimento") : QStringLiteral("18-Data do Atendimento"), d("A_DATAFAT")},
                    {30, v4 ? QStringLiteral("19 - Tipo de Consulta") : QStringLiteral("19-Tipo de Consulta"),
                     [this] { return m_tipoConsulta; }},
                    {26, v4 ? QStringLiteral("20 -Código Tabela") : QStringLiteral("20-Tabela"), f(&m_tabela)},
                    {36, QStringLiteral("21 - Código Procedimento"), f(&m_codigo)},
                    {0, v4 ? QStringLiteral("22 - Valor Procedimento") : QStringLiteral("22-Valor de Procedimento"), f(&m_valor)}},
                   v4 ? 12 : 4.8);
    // The observation box takes up the height that each layout has left, and both the text area
    // and the next y are derived from it.
    const double obs = v4 ? 110 : 20;
    b.addShape(0, y, L, obs, ShapeType::Rectangle, 0.15);
    b.addLabel(0.6, y + 0.2, 80, 2.8, v4 ? QStringLiteral("23 - Observação / Justificativa") : QStringLiteral("23-Observação / Justificativa"),
               kConsRotulo);
    Item& o = b.addExpression(0.8, y + 3.2, L - 1.6, obs - 3.6, [this] { return guiastiss::textoSimples(h("OBSCPS")); });
    o.font = kConsValor;
    o.wordWrap = true;
    y += obs + 0.5;
    const double w = L / 2;
    b.addShape(0, y, w, 22, ShapeType::Rectangle, 0.15);
    b.addShape(w, y, L - w, 22, ShapeType::Rectangle, 0.15);
    b.addLabel(0.6, y + 0.2, w - 1.2, 2.8, v4 ? QStringLiteral("24 - Assinatura do Profissional Executante")
                                              : QStringLiteral("24-Assinatura do Profissional Executante"),
               kConsRotulo);
    b.addLabel(w + 0.6, y + 0.2, w - 1.2, 2.8, v4 ? QStringLiteral("25 - Assinatura do Beneficiário ou Responsável")
                                                  : QStringLiteral("25-Assinatura do Beneficiário ou Responsável"),
               kConsRotulo);
    // The left half is stacked without overlap: picture from y + 3.5 to 12.5, name from 13 to 17
    // and council number from 17.2 to 21.2, within a box 22 high.
    m_imAssinatura = &b.addImage(2, y + 3.5, w - 4, 9, QImage());
    if (v3) b.addLabel(2, y + 12.5, 40, 3.5, QStringLiteral("       /       /"), kConsValor);
    Item& nome = b.addExpression(2, y + 13, w - 4, 4, [this] { return m_rodapeNome; });
    nome.font = kConsValor;
    // Makes room for the date blanks, which end at 42. Starting at 44 with width w - 46 keeps the
    // right edge at w - 2, as before; moving without narrowing would push the name into the
    // beneficiary's box.
    if (v3) nome.rect.moveLeft(44), nome.rect.setWidth(w - 46);
    Item& crm = b.addExpression(2, y + 17.2, w - 4, 4, [this] { return m_rodapeCrm; });
    crm.font = kConsValor;
}
