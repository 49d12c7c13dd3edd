/*
 * Lays out the internment cover from the attendance CPS1 stands on. Documento first gathers the
 * patient, insurer, layout switches, record texts and names into locals and the computed fields,
 * and only then draws the bands from them. The record texts go into child bands chained one after
 * the other, so their number and height follow what there is to print. An opener calls Limpa, sets
 * its values and then calls Documento, which rewrites the computed fields each time and also
 * `data` and `hora` unless `dataatual` is set.
 */
#include "prints/FichaInter.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QTextDocument>
#include <functional>
#include <memory>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "prints/CamposImpressao.h"

namespace {

// Only a capital "S", with or without blanks around it, switches a parameter on; an empty value,
// "s" or "1" leaves it off.
bool fichaInterSim(const char* parametro) { return LeParametro(QLatin1String(parametro)).trimmed() == QLatin1String("S"); }

// A time column as "hh:mm"; empty when null.
QString fichaInterHora(db::Query* q, const char* nome)
{
    // No query, a closed one, no row, an unknown column and a null all end in the same empty
    // string, so callers print the result without testing it.
    if (!q || !q->active() || q->isEmpty()) return {};
    db::Field* f = q->findField(QLatin1String(nome));
    if (!f || f->isNull()) return {};
    // The column may hold a bare time or a full date and time. A bare time is taken as it is, and
    // only the other kind goes through asDateTime().
    const QVariant v = f->value();
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : f->asDateTime().time();
    return t.toString(QStringLiteral("hh:mm"));
}

// A record text as HTML (stored as RTF; older rows may hold plain text); empty when null or blank.
QString fichaInterHtml(db::Query* q, const char* nome)
{
    const QString texto = impressao::texto(q, nome);
    if (texto.isEmpty()) return {};
    QTextDocument doc;
    if (text::isRtf(texto))
        text::rtfToDocument(texto, &doc);
    else
        doc.setPlainText(texto);
    // RTF can be nothing but formatting, and toHtml() gives markup even for an empty document.
    // Testing the visible text here lets the callers use isEmpty() to decide whether a band or a
    // line is needed.
    if (doc.toPlainText().trimmed().isEmpty()) return {};
    return doc.toHtml();
}

// The first row of a statement on the main database (bound values), kept open in `q`.
bool fichaInterLe(db::Query& q, const QString& sql, const QVariantMap& params)
{
    // The database is chosen and the statement set before the values are bound and the query
    // opened. Parameter names go without the colon: the key "CID" fills :CID. The caller owns `q`
    // and has to read the row before it leaves scope.
    NaPrincipal(q);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    return !q.isEmpty();
}

// A professional's code as the statements take it: an empty or unreadable one is 0.
int fichaInterCodigo(const QString& codigo) { return codigo.trimmed().toInt(); }

}  // namespace

namespace fichainter {

// Codes are compared as text after trimming, so "6 " matches but "06" does not. An empty result
// makes Documento leave out the whole line of the summary, label included.
QString TipoInternamento(const QString& tipoAtend1)
{
    const QString t = tipoAtend1.trimmed();
    if (t == QLatin1String("6")) return QStringLiteral("Clínico");
    if (t == QLatin1String("7")) return QStringLiteral("Cirúrgico");
    if (t == QLatin1String("8")) return QStringLiteral("Obstétrico");
    return {};
}

// Code 9 is known here and not in TipoInternamento, so such an admission prints "Tipo Inter.:" in
// the ward box but no "Tipo de Internamento:" in the summary.
QString TipoInter(const QString& tipoAtend1)
{
    const QString t = tipoAtend1.trimmed();
    if (t == QLatin1String("6")) return QStringLiteral("Clinico");
    if (t == QLatin1String("7")) return QStringLiteral("Cirúrgico");
    if (t == QLatin1String("8")) return QStringLiteral("Obstétrico");
    if (t == QLatin1String("9")) return QStringLiteral("Pediátrico");
    return {};
}

// Never empty, unlike the two above: a blank type also falls to the last line. The flag only
// chooses the word for that last case and does not touch 2 or 3.
QString TipoGuia(const QString& aTipo, bool enfermariaHospitalDia)
{
    const QString t = aTipo.trimmed();
    if (t == QLatin1String("2")) return QStringLiteral("Apartamento");
    if (t == QLatin1String("3")) return QStringLiteral("U.T.I.");
    return enfermariaHospitalDia ? QStringLiteral("Hospital Dia") : QStringLiteral("Enfermaria");
}

}  // namespace fichainter

TFicha_Inter::TFicha_Inter(QObject* parent) : QObject(parent) {}

TFicha_Inter::~TFicha_Inter() = default;

// Covers the opener's values only; the computed ones are left alone because Documento clears or
// assigns each of them itself. A new opener value needs its line here, or it would carry over into
// the next print. QRLabel43 is the one switch whose default is true.
void TFicha_Inter::Limpa()
{
    CodMedico = 0;
    dataatual = false;
    data.clear();
    hora.clear();
    DataTrans.clear();
    w_Ala.clear();
    w_Leito.clear();
    w_CodPrincipal.clear();
    Assinatura = QImage();
    QRLabel50.clear();
    QRLabel46 = false;
    QRLabel43 = true;
}

report::Document TFicha_Inter::Documento()
{
    using namespace report;
    db::DataSet* cps = DadosAtendimento()->CPS1;
    db::Query* emp = DadosEmpresa()->Empresas;
    const QString chave = impressao::texto(cps, "CODIGOCPS");

    // The report's start: the patient and insurer of the attendance, the switches of the layout.
    Dados()->FixaPaciente(impressao::texto(cps, "CODIGOPAC"));
    db::Query* pac = DadosPacientes()->Paciente;
    db::Query* conv = DadosConvenios()->Convenio;
    // The shared insurer query is opened if needed and left open, standing on this attendance's
    // insurer. Both the insurer box and the search for the main procedure's name read it later, so
    // this has to come first.
    if (!conv->active()) conv->open();
    conv->locate(QStringLiteral("CONVENIO"), {cps->fieldByName(QStringLiteral("CONVENIO"))->value()});
    const bool evolucao = fichaInterSim("CapaInternaocaoEvolucao");
    // With company type 4 the insured's line changes: the label "Segurado:" goes and POSTO follows
    // the name in parentheses, as in "MARIA( 12)".
    const bool segurado4 = impressao::texto(emp, "TIPOEMPRESA") == QLatin1String("4");
    // Without an ini file or the key the value is "0" and everything prints. Any other non-blank
    // value hides the address, the telephone and the parents' names, even "N", since only blank
    // and "0" mean no.
    const QString oculta = Arquivos::IniConfig
                               ? Arquivos::IniConfig->readString(QStringLiteral("internacao"), QStringLiteral("ocultadados"), QStringLiteral("0")).trimmed()
                               : QStringLiteral("0");
    const bool ocultaDados = !oculta.isEmpty() && oculta != QLatin1String("0");
    const bool relMedico = fichaInterSim("CapaInternaocaoRelMedico");
    const bool assinaEquipe = fichaInterSim("AssinaEquipeMedica");
    const bool exibeCodPac = fichaInterSim("ExibirCodPacFicha_Inter");

    // Declared outside the block because the query closes at its end while the texts are needed by
    // the bands far below. When no row is found all five stay empty and their bands shrink or
    // disappear.
    QString atendimento, exame, diagnostico, tratamento, obs;
    {
        db::Query q;
        if (fichaInterLe(q, QStringLiteral("SELECT ATENDIMENTO, EXAME, DIAGNOSTICO, TRATAMENTO, OBSCPS FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"),
                         {{QStringLiteral("CODIGOCPS"), fichaInterCodigo(chave)}})) {
            atendimento = fichaInterHtml(&q, "ATENDIMENTO");
            exame = fichaInterHtml(&q, "EXAME");
            diagnostico = fichaInterHtml(&q, "DIAGNOSTICO");
            tratamento = fichaInterHtml(&q, "TRATAMENTO");
            obs = fichaInterHtml(&q, "OBSCPS");
        }
    }
    // Needs the history already read: the simple layout applies only when there is one. With the
    // parameter on and no history, the full headings are printed.
    const bool simples = !atendimento.isEmpty() && fichaInterSim("CapaInternamentoSimples");

    // Composed even when the personal data is hidden; only the drawing below is skipped then.
    w_Endereco = impressao::texto(pac, "ENDERECO") + QStringLiteral(", ") + impressao::texto(pac, "NUMERO") + QStringLiteral(", ") +
                 impressao::texto(pac, "BAIRRO") + QStringLiteral(" - ") + impressao::texto(pac, "CIDADE") + QStringLiteral("/") +
                 impressao::texto(pac, "UF");
    const QDate nasc = impressao::texto(pac, "NASC").isEmpty() ? QDate() : pac->fieldByName(QStringLiteral("NASC"))->asDateTime().date();
    const QDate admissao = impressao::texto(cps, "A_DATAFAT").isEmpty() ? QDate() : cps->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().date();
    // Counted up to the attendance's own A_DATAFAT, even when the opener has supplied another date
    // to print through `dataatual`.
    w_Idade = nasc.isValid() && admissao.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, admissao)) : QString();
    const QString tipoAtend = impressao::texto(cps, "TIPOATEND1");
    w_TipoInt = fichainter::TipoInternamento(tipoAtend);
    w_tipoInternacao2 = tipoAtend.isEmpty() || tipoAtend == QLatin1String("0") ? QString() : fichainter::TipoInter(tipoAtend);
    w_TipoGuia = fichainter::TipoGuia(impressao::texto(cps, "A_TIPO"), fichaInterSim("enfermariaparahospitaldia"));
    // With `dataatual` set, the opener's values print as they are, and empty ones leave the blank.
    // Otherwise both fields are overwritten here, so anything an opener wrote without the switch
    // is lost.
    if (!dataatual) {
        data = impressao::data(cps, "A_DATAFAT");
        hora = fichaInterHora(cps, "A_HORA");
    }
    w_Segurado = impressao::texto(pac, "SEGURADO");
    if (segurado4) w_Segurado += QStringLiteral("( ") + impressao::texto(pac, "POSTO") + QStringLiteral(")");

    // The CID's description, the responsible physician and the signing one.
    const QString cid = impressao::texto(cps, "A_CID");
    // Cleared first, so an attendance without a CID, or with one the table lacks, does not show
    // the description of the print before.
    QRLCID.clear();
    if (!cid.isEmpty()) {
        db::Query q;
        if (fichaInterLe(q, QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID"), {{QStringLiteral("CID"), cid}}))
            QRLCID = impressao::texto(&q, "DESCR");
    }
    const int medresp = fichaInterCodigo(impressao::texto(cps, "MEDRESP"));
    // The physician of the line "Médico Responsável:": the opener's code when above 0, else
    // MEDRESP. The INNER JOIN needs the specialty too, so a professional whose specialty has no
    // row leaves this empty.
    w_Medico1.clear();
    {
        db::Query q;
        if (fichaInterLe(q,
                         QStringLiteral("SELECT MEDICOS.A_NOME, MEDICOS.A_CREMEB, MEDICOS.UFCREMEB, ESPECIALIDADE.NOME FROM MEDICOS "
                                        "INNER JOIN ESPECIALIDADE ON (ESPECIALIDADE.CODESP = MEDICOS.ESPECIAL) WHERE A_MEDICOS = :MEDICO"),
                         {{QStringLiteral("MEDICO"), CodMedico > 0 ? CodMedico : medresp}}))
            w_Medico1 = impressao::texto(&q, "A_NOME") + QStringLiteral(" - ") + impressao::texto(&q, "NOME");
    }
    w_Medico.clear();
    w_Cremeb.clear();
    {
        const QString medicos = QStringLiteral("SELECT A_NOME, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :MEDICO");
        // The signing physician has one more source than the responsible one: the opener's code,
        // then the requesting physician's CRM, then MEDRESP. With CodMedico 0, SOLCREMEB "1234"
        // and MEDRESP 15, the signature line names the one with CRM 1234 while "Médico
        // Responsável:" names professional 15. The aliases give both tables the same column names,
        // so the code below reads either result alike.
        const QString sol = impressao::texto(cps, "SOLCREMEB");
        db::Query q;
        bool achou = false;
        if (CodMedico > 0)
            achou = fichaInterLe(q, medicos, {{QStringLiteral("MEDICO"), CodMedico}});
        else if (!sol.isEmpty())
            achou = fichaInterLe(q, QStringLiteral("SELECT NOME A_NOME, CRM A_CREMEB, UF UFCREMEB FROM MEDICOSOLICITANTE WHERE CRM = :CRM"),
                                 {{QStringLiteral("CRM"), sol}});
        else
            achou = fichaInterLe(q, medicos, {{QStringLiteral("MEDICO"), medresp}});
        // The neutral captions replace a physician who was found; when none is found, both lines
        // under the signature stay blank, whatever the parameter says.
        if (achou) {
            const bool remove = fichaInterSim("removemedicocapaint");
            w_Medico = remove ? QStringLiteral("Assinatura do Médico") : impressao::texto(&q, "A_NOME");
            w_Cremeb = remove ? QStringLiteral("CRM:")
                              : QStringLiteral("CRM: ") + impressao::texto(&q, "A_CREMEB") + QStringLiteral(" / ") + impressao::texto(&q, "UFCREMEB");
        }
    }
    w_NomePrincipal.clear();
    // The code is looked for only in the insurer's two tables, TABHON and TABTAXA, and the first
    // row found gives the name. An empty table number is bound as 0. With no match the code still
    // prints, without a name.
    if (!w_CodPrincipal.isEmpty()) {
        db::Query q;
        if (fichaInterLe(q, QStringLiteral("SELECT A_NOME FROM SERVICOS WHERE A_CODAMB = :CODIGO AND (TABELA = :TABHON OR TABELA = :TABTAXA)"),
                         {{QStringLiteral("CODIGO"), w_CodPrincipal},
                          {QStringLiteral("TABHON"), fichaInterCodigo(impressao::texto(conv, "TABHON"))},
                          {QStringLiteral("TABTAXA"), fichaInterCodigo(impressao::texto(conv, "TABTAXA"))}}))
            w_NomePrincipal = impressao::texto(&q, "A_NOME");
    }

    Report r;
    r.title = QStringLiteral("FICHA DE INTERNAMENTO");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font secao(QStringLiteral("Arial"), 9, true);

    // Title: the company, the key and its barcode, the admission and the discharge to be written in.
    Band& titulo = r.addBand(BandType::Title, 46);
    // A company address or e-mail too long for its line takes two; what is below moves down.
    titulo.autoStretch = true;
    // The company header gives up 52 mm on the right: 48 for the barcode and the key under it, and
    // 4 of gap.
    relsql::cabecalhoEmpresa(titulo, L - 52, impressao::empresaAtual(), QStringLiteral("E-mail..:"));
    titulo.addBarcode(L - 48, 0, 48, 13, BarcodeType::Code128, chave);
    titulo.addLabel(L - 48, 14, 48, 4, chave, negrito).setAlign(Align::Center);
    titulo.addLabel(0, 23, L, 7, QStringLiteral("FICHA DE INTERNAMENTO"), Font(QStringLiteral("Arial"), 14, true)).setAlign(Align::Center);
    titulo.addLabel(0, 32, 32, 4, QStringLiteral("Data da Internação:"), negrito);
    titulo.addLabel(32, 32, 20, 4, data, normal);
    titulo.addLabel(54, 32, 9, 4, QStringLiteral("Hora:"), negrito);
    titulo.addLabel(63, 32, 12, 4, hora, normal);
    titulo.addLabel(80, 32, 9, 4, QStringLiteral("Alta:"), negrito);
    titulo.addLabel(89, 32, 20, 4, QStringLiteral("___/___/___"), normal);
    titulo.addLabel(111, 32, 9, 4, QStringLiteral("Hora:"), negrito);
    titulo.addLabel(120, 32, 10, 4, QStringLiteral("    :"), normal);
    titulo.addLabel(135, 32, 22, 4, QStringLiteral("Atendimento:"), negrito);
    titulo.addLabel(157, 32, L - 157, 4, chave, normal);
    // The notice takes 37 to 42, between the admission line and the rule at 44. That space is kept
    // when there is no notice, so the rule does not depend on it.
    if (!QRLabel50.isEmpty()) titulo.addLabel(0, 37, L, 5, QRLabel50, Font(QStringLiteral("Arial"), 10, true)).setAlign(Align::Center);
    titulo.addShape(0, 44, L, 0.3, ShapeType::HorizontalLine);

    // Detail: patient, documents, insurer and other information, each in its box.
    Band& corpo = r.addBand(BandType::Detail, 88);
    // The frame starts 4 mm under the box's name and is `altura` - 2 high. The first box, at 0
    // with 19, is framed from 4 to 21 and the next name stands at 22; the last, at 51 with 34,
    // ends at 87 in a band of 88. One more 5 mm row therefore means a larger `altura`, a lower `y`
    // for the boxes and fields after it, and a higher band.
    const auto caixa = [&corpo, L, secao](double y, double altura, const QString& nome) {
        corpo.addShape(0, y + 4, L, altura - 2, ShapeType::Rectangle);
        corpo.addLabel(3, y, 40, 4, nome, secao);
    };
    // The value begins where the label's width ends, so the widths decide what fits beside it:
    // "Nome:" takes 2 to 13 and the name 13 to 113, just short of "Nasc:" at 115.
    const auto campo = [&corpo, negrito, normal](double x, double y, double wRotulo, double wValor, const QString& rotulo, const QString& valor) {
        corpo.addLabel(x, y, wRotulo, 4, rotulo, negrito);
        corpo.addLabel(x + wRotulo, y, wValor, 4, valor, normal);
    };
    caixa(0, 19, QStringLiteral(" Paciente "));
    if (exibeCodPac) corpo.addLabel(L - 50, 0, 48, 4, QStringLiteral("Prontuário:") + impressao::texto(pac, "CODIGOPAC"), negrito).setAlign(Align::Right);
    campo(2, 5, 11, 100, QStringLiteral("Nome:"), impressao::texto(cps, "A_NOME"));
    campo(115, 5, 9, 20, QStringLiteral("Nasc:"), impressao::data(pac, "NASC"));
    campo(146, 5, 11, 12, QStringLiteral("Idade:"), w_Idade);
    campo(170, 5, 9, L - 181, QStringLiteral("Sexo:"), impressao::texto(pac, "SEXO"));
    // Hidden fields leave their places blank; the other fields keep their fixed positions and
    // nothing closes up.
    if (!ocultaDados) {
        // The row's five millimetres: an address too long for one line takes two.
        corpo.addLabel(2, 10, 16, 4, QStringLiteral("Endereço:"), negrito);
        corpo.addLabel(18, 10, 110, 5, w_Endereco, normal);
    }
    campo(130, 10, 14, L - 146, QStringLiteral("Natural:"), impressao::texto(pac, "NATURALIDADE"));
    if (!segurado4) corpo.addLabel(2, 15, 17, 4, QStringLiteral("Segurado:"), negrito);
    corpo.addLabel(19, 15, 90, 4, w_Segurado, normal);
    if (!ocultaDados) campo(115, 15, 16, L - 133, QStringLiteral("Telefone:"), impressao::texto(pac, "TELEFONE"));

    caixa(22, 14, QStringLiteral(" Documento "));
    campo(2, 27, 17, 40, QStringLiteral("Matrícula:"), impressao::texto(cps, "MATRICULA"));
    campo(62, 27, 27, 30, QStringLiteral("Doc. Identidade:"), impressao::texto(pac, "IDENTIDADE"));
    campo(122, 27, 9, 25, QStringLiteral("Guia:"), impressao::texto(cps, "A_GUIA"));
    campo(158, 27, 20, L - 180, QStringLiteral("Autorização:"), impressao::texto(cps, "AUTORIZA"));
    campo(2, 32, 16, 40, QStringLiteral("Trabalho:"), impressao::texto(pac, "TRABALHO"));
    campo(62, 32, 9, 30, QStringLiteral("CPF:"), impressao::texto(pac, "A_CPF"));
    campo(104, 32, 28, 20, QStringLiteral("Val. da Carteira:"), impressao::data(cps, "A_VALIDADE"));
    campo(154, 32, 22, L - 178, QStringLiteral("Último Pagto:"), impressao::data(cps, "A_ULTPAGTO"));

    caixa(39, 9, QStringLiteral(" Convênio "));
    corpo.addLabel(2, 44, 70, 4, impressao::texto(conv, "A_NOME"), normal);
    campo(74, 44, 40, 18, QStringLiteral("Cód. de Credenciamento:"), impressao::texto(conv, "CODCRED"));
    campo(122, 44, 8, 28, QStringLiteral("CNS"), impressao::texto(pac, "CARTAO"));
    campo(L - 42, 44, 36, 6, QStringLiteral("Tipo de Atendimento:"), impressao::texto(cps, "CODIGOPLA"));

    caixa(51, 34, QStringLiteral(" Outras Informações "));
    campo(2, 56, 8, 60, QStringLiteral("Ala:"), w_Ala);
    campo(72, 56, 11, 50, QStringLiteral("Leito:"), w_Leito);
    if (QRLabel43) campo(135, 56, 9, L - 146, QStringLiteral("Guia:"), w_TipoGuia);
    if (!ocultaDados) {
        corpo.addLabel(2, 61, 15, 4, QStringLiteral("Filiação:"), negrito);
        corpo.addLabel(17, 61, 75, 4, impressao::texto(pac, "MAE"), normal);
        corpo.addLabel(93, 61, 4, 4, QStringLiteral("e"), negrito);
        corpo.addLabel(98, 61, L - 100, 4, impressao::texto(pac, "PAI"), normal);
    }
    campo(2, 66, 34, 110, QStringLiteral("Médico Responsável:"), w_Medico1);
    corpo.addLabel(150, 66, L - 152, 4, DataTrans, normal);
    corpo.addLabel(2, 71, 8, 4, QStringLiteral("CID:"), negrito);
    corpo.addLabel(10, 71, 16, 4, cid, normal);
    corpo.addLabel(27, 71, L - 29, 4, QRLCID, normal);
    if (!w_tipoInternacao2.isEmpty()) campo(2, 76, 20, 40, QStringLiteral("Tipo Inter.:"), w_tipoInternacao2);
    if (QRLabel46) corpo.addLabel(72, 76, 30, 4, QStringLiteral("Day Hospital"), negrito);

    // The record texts: each band only with what it prints.
    Band* anterior = &corpo;
    // Each new band becomes the child of the last one made, starting from the boxes, so the
    // printed order is the order of the calls. A band left out simply does not enter the chain.
    // Stretching is switched on for all of them here, as the length of a record text is not known
    // beforehand.
    const auto filha = [&anterior](double altura) -> Band& {
        Band& b = anterior->addChild(altura);
        b.autoStretch = true;
        anterior = &b;
        return b;
    };
    // With the medical report layout the markers take a 40 mm column on the left and the texts
    // start at 42; without it they use the full width.
    const double xTexto = relMedico ? 42 : 0;
    const auto texto = [L, xTexto](Band& b, double y, const QString& html) { b.addRichText(xTexto, y, L - xTexto, 5, html); };
    const auto marca = [negrito](Band& b, double y, const QString& m) { b.addLabel(0, y, 40, 4, m, negrito); };
    {
        // The heading ends at 6, so 8 is enough when there is no text, and 14 leaves room for one
        // starting at 6. In the medical report layout three markers replace the heading; the last
        // runs from 14 to 18, hence 19.
        Band& b = filha(atendimento.isEmpty() ? 8 : 14);
        b.addLabel(0, 1, L, 5, relMedico ? QString() : QStringLiteral("Histórico / Exames Físico"), secao);
        if (relMedico) {
            marca(b, 6, QStringLiteral("História:"));
            marca(b, 10, QStringLiteral("Exames Fisico:"));
            marca(b, 14, QStringLiteral("Exames Complementares:"));
            b.height = 19;
        }
        if (!atendimento.isEmpty()) texto(b, 6, atendimento);
    }
    // With the evolution switch on, EXAME is not printed at all; an empty frame closes the record
    // texts instead.
    if (!evolucao && !exame.isEmpty()) {
        Band& b = filha(7);
        if (relMedico) marca(b, 1, QStringLiteral("Diagnósticos:"));
        texto(b, 1, exame);
    }
    {
        // The height given here is provisional, as `y` decides the final one. With a treatment,
        // the diagnosis is at 7, the treatment at 13, the observation heading at 19, its text at
        // 25 and the height 31. Without one, the last three become 13, 19 and 25. An empty
        // diagnosis still keeps its 6 mm.
        Band& b = filha(26);
        double y = 1;
        // The simple layout drops this heading and the observation's, but not the texts nor the
        // steps of `y`, so the positions are the same in both layouts.
        if (!simples) b.addLabel(0, y, L, 5, relMedico ? QString() : QStringLiteral("Diagnósticos"), secao);
        y += 6;
        if (relMedico) marca(b, y, QStringLiteral("Tratamentos:"));
        if (!diagnostico.isEmpty()) texto(b, y, diagnostico);
        y += 6;
        if (!tratamento.isEmpty()) {
            texto(b, y, tratamento);
            y += 6;
        }
        if (relMedico && !simples) marca(b, y, QStringLiteral("Evolução:"));
        if (!simples) b.addLabel(relMedico ? xTexto : 0, y, 40, 5, QStringLiteral("Observação"), secao);
        y += 6;
        if (!obs.isEmpty()) texto(b, y, obs);
        b.height = y + 6;
    }
    if (evolucao) {
        Band& b = filha(46);
        // This band holds a frame of fixed size, from 7 to 45, with nothing in it that could grow,
        // so the stretching set by `filha` is switched off again.
        b.autoStretch = false;
        b.addLabel(0, 1, L, 5, relMedico ? QString() : QStringLiteral("Exames Complementares / Evolução"), secao);
        b.addShape(0, 7, L, 38, ShapeType::Rectangle);
    }

    // Summary: the admission type, the main procedure and the signatures.
    Band& resumo = r.addBand(BandType::Summary, 44);
    // A long procedure name takes the lines it needs; the signatures move down.
    resumo.autoStretch = true;
    if (!w_TipoInt.isEmpty()) {
        resumo.addLabel(0, 2, 38, 4, QStringLiteral("Tipo de Internamento:"), negrito);
        resumo.addLabel(38, 2, 40, 4, w_TipoInt, normal);
    }
    resumo.addLabel(0, 7, 42, 4, QStringLiteral("Cód.do Proced. Principal"), negrito);
    resumo.addLabel(42, 7, 22, 4, w_CodPrincipal, normal);
    resumo.addLabel(65, 7, L - 65, 4, w_NomePrincipal, normal).setWordWrap();
    // Three equal columns with two gaps of 10 mm. Were L 190, each would be about 56.7 wide,
    // starting at 0, 66.7 and 133.3, and the last would end exactly at L.
    const double w3 = (L - 20) / 3;
    // The signature's box is inset 5 mm on both sides of the first column and runs from 13 to 30,
    // just above the line at 32. Keeping the aspect fits the scan inside without distorting it.
    if (!Assinatura.isNull()) {
        ImageItem& img = resumo.addImage(5, 13, w3 - 10, 17, Assinatura);
        img.keepAspect = true;
    }
    for (int i = 0; i < 3; ++i) resumo.addShape(i * (w3 + 10), 32, w3, 0.3, ShapeType::HorizontalLine);
    resumo.addLabel(0, 33, w3, 4, w_Medico, normal).setAlign(Align::Center);
    // The team signature switch removes only the CRM line; the name above it still prints.
    if (!assinaEquipe) resumo.addLabel(0, 37, w3, 4, w_Cremeb, normal).setAlign(Align::Center);
    resumo.addLabel(w3 + 10, 33, w3, 4, QStringLiteral("Paciente - Assinatura"), normal).setAlign(Align::Center);
    resumo.addLabel(2 * (w3 + 10), 33, w3, 4, QStringLiteral("Atendente - Assinatura"), normal).setAlign(Align::Center);

    Band& rodape = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(0, 1, 58, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    // Quoted parts of the pattern are printed as they are; only dd/MM/yyyy is replaced, and
    // likewise hh:mm in the next item.
    rodape.addSystemData(60, 1, 25, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(86, 1, 22, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(109, 1, 18, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rodape.addLabel(128, 1, 40, 4, impressao::texto(DadosUsuarios()->Vendedor, "A_NOME"), pequena);
    rodape.addLabel(L - 22, 1, 22, 4, QStringLiteral("xFicha_Inter"), pequena).setAlign(Align::Right);
    return r.layout();
}
