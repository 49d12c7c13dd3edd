/*
 * Turns a stored APAC, or the attendance on screen, into printable documents. The four APAC sheets
 * share one Documento(): it reopens the sheet's query for the INDICE set beforehand, reads names,
 * company and patient, and draws downwards with a running y that the helpers return or the caller
 * advances. The outpatient request and the SUS report have their own Documento() and reuse the
 * same box helpers. The attendance comes from the shared query CPS1, which is read where it
 * stands, so it must be on the wanted record before a print. The code lookups in namespace apac
 * also serve the APAC window.
 */
#include "attendance/Cad_APACFichas.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>
#include <memory>
#include <tuple>

#include "core/Formatacao.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "platform/text/Rtf.h"

using namespace report;

namespace {

// One row of a statement on the main database, bound values; empty when none.
struct FichaLinha {
    // Held by pointer so that a row can be moved out of fichaLe and into ApacDados with its query
    // still open. A FichaLinha never filled has a closed query, for which valor() gives a null
    // value.
    std::unique_ptr<db::Query> q = std::make_unique<db::Query>();
    QString operator[](const char* campo) const { return db::columnText(q.get(), campo); }
    // For what must not pass through text, such as dates and pictures. A closed query, no row or
    // an unknown column gives a null QVariant, so callers need no check of their own.
    QVariant valor(const char* campo) const
    {
        db::Field* f = q->active() && !q->isEmpty() ? q->findField(QLatin1String(campo)) : nullptr;
        return f ? f->value() : QVariant();
    }
};

// Takes statements with exactly one named parameter. The query stays open as long as the returned
// object lives, and the columns are read from its first row.
FichaLinha fichaLe(const QString& sql, const QString& nome, const QVariant& valor)
{
    FichaLinha l;
    NaPrincipal(*l.q);
    l.q->setSql(sql);
    l.q->setParam(nome, valor);
    l.q->open();
    return l;
}

QString fichaData(const QVariant& v)
{
    // A null or unreadable value gives an invalid date and so an empty text, which leaves the box
    // blank. A date with a time loses the time.
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString fichaCodigo(const QString& c)
{
    // 99.99.99.999-9, as the codes are typed.
    if (c.size() != 10) return c;
    return c.mid(0, 2) + u'.' + c.mid(2, 2) + u'.' + c.mid(4, 2) + u'.' + c.mid(6, 3) + u'-' + c.mid(9, 1);
}

// A framed box with its caption above the value.
double fichaCaixa(Band& b, double x, double y, double w, const QString& rotulo, const QString& valor)
{
    // A box is 10 high: the caption takes 0.5 to 4 and the value 4.5 to 9.5. The result is the y
    // under the box. Boxes of one row are drawn with the same y, and only the last one's result is
    // assigned, which starts the next row.
    b.addShape(x, y, w, 10, ShapeType::Rectangle);
    b.addLabel(x + 1, y + 0.5, w - 2, 3.5, rotulo, Font(QStringLiteral("Arial"), 6));
    b.addLabel(x + 1, y + 4.5, w - 2, 5, valor, Font(QStringLiteral("Arial"), 9, true));
    return y + 10;
}

void fichaSecao(Band& b, double y, double largura, const QString& titulo)
{
    // The bar is 5 high and nothing is returned, so the caller must advance y itself, by 5, or by
    // 6 where plain text follows.
    b.addLabel(0, y, largura, 5, titulo, Font(QStringLiteral("Arial"), 8, true)).setFrame(Frame::box()).setAlign(Align::Center);
}

}  // namespace

namespace apac {

QString LinhaSecretaria(const QString& uf)
{
    // Built at the first call and kept. The state is trimmed before the comparison but must be in
    // capitals to match.
    static const QList<QPair<QString, QString>> linhas{
        {QStringLiteral("AP"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA AMAPÁ")},
        {QStringLiteral("BA"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA BAHIA")},
        {QStringLiteral("MG"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE MINAS")},
        {QStringLiteral("PE"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE PERNAMBUCO")},
        {QStringLiteral("SE"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE SERGIPE")},
        {QStringLiteral("PB"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA PARAIBA")},
        {QStringLiteral("SP"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DE SÃO PAULO")},
        {QStringLiteral("RJ"), QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DO RIO DE JANEIRO")},
    };
    for (const auto& l : linhas)
        if (l.first == uf.trimmed()) return l.second;
    // An unlisted or empty state falls back to Bahia. The result is therefore never null, which
    // matters to apacCabecalho: there a null text means "no line".
    return QStringLiteral("SECRETARIA DA SAÚDE DO ESTADO DA BAHIA ");
}

QString TextoLinfonodos(const QString& valor)
{
    // Three outcomes, unlike the yes/no texts of calcula(): an empty or unexpected value counts as
    // not assessable, not as "no".
    if (valor == QLatin1String("S")) return QStringLiteral("Sim");
    if (valor == QLatin1String("N")) return QStringLiteral("Não");
    return QStringLiteral("Não Avaliaveis");
}

// The name of a ten-character code, at most 400 characters, or empty when the code is blank or
// unknown; the window's checks take empty as "not found". With `tabela` null a row of whatever
// table serves; otherwise it must belong to that table.
QString NomeProcedimento(const QString& codigo, const QVariant& tabela)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty()) return QString();
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT FIRST 1 A_NOME FROM SERVICOS WHERE GRUPOSUS = :GRUPO AND A_CODAMB = :CODAMB") +
             (tabela.isNull() ? QString() : QStringLiteral(" AND TABELA = :TABELA")));
    // "0205020046" is searched as group "02" and code "05020046", the two parts that the window's
    // lookup joins.
    q.setParam(QStringLiteral("GRUPO"), c.left(2));
    q.setParam(QStringLiteral("CODAMB"), c.mid(2, 8));
    // Bound under the same condition that adds the clause to the statement; the two tests must
    // change together, or the parameter and the SQL no longer match.
    if (!tabela.isNull()) q.setParam(QStringLiteral("TABELA"), tabela.toInt());
    q.cutLongTextParams = true;
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed().left(400);
}

QString DescricaoCid(const QString& cid, bool longa)
{
    if (cid.trimmed().isEmpty()) return QString();
    const FichaLinha l = fichaLe(QStringLiteral("SELECT DESCR, DESCRICAO FROM CID WHERE CID10 = :CID"), QStringLiteral("CID"), cid.trimmed());
    // The long text is only a preference: when it is asked for but empty, the short one is
    // printed. An unknown code has neither and gives an empty text.
    return longa && !l["DESCRICAO"].isEmpty() ? l["DESCRICAO"] : l["DESCR"];
}

// City and state are both required because towns of different states can share a name. Without
// either of them no query is made, and a town not found leaves the box empty.
QString CodigoIbge(const QString& cidade, const QString& uf)
{
    if (cidade.trimmed().isEmpty() || uf.trimmed().isEmpty()) return QString();
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT FIRST 1 M.MUNCOD FROM CADMUN M INNER JOIN CADUF U ON (U.UFCOD = M.UFCOD) "
                            "WHERE U.UFSIGLA = :UF AND M.MUNNOMEX = :CIDADE"));
    q.setParam(QStringLiteral("UF"), uf.trimmed());
    // MUNNOMEX is compared in capitals without accents, so "São Paulo" is searched as "SAO PAULO".
    // The comparison is exact: a city spelt differently in the patient's record is not found.
    q.setParam(QStringLiteral("CIDADE"), core::RetiraAcentos(cidade).trimmed().toUpper());
    q.cutLongTextParams = true;
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

}  // namespace apac

namespace {

// What every sheet reads besides its own query: the attendance on screen,
// its patient, and the company heading the sheet (the insurer's own when it
// names one, else the current one).
struct ApacDados {
    // Points to the query shared with the attendance window and does not own it. cps() reads its
    // current row at the moment of the call.
    db::Query* cps1 = DadosAtendimento()->CPS1;
    FichaLinha empresa, pac;
    // The state label "SESAB" goes by the company current when the print starts.
    bool sesab = false;
    QString cps(const char* c) const { return db::columnText(cps1, c); }
};

QString apacEmpresaAtual(const char* campo)
{
    // Reads whichever row the shared company query stands on.
    db::Query* e = DadosEmpresa()->Empresas;
    return db::columnText(e, campo);
}

// The company of insurer `convenio`, or the current one when it names none.
FichaLinha apacEmpresa(const QString& convenio)
{
    const FichaLinha c = fichaLe(QStringLiteral("SELECT EMPRESA FROM CONVENIO WHERE CONVENIO = :CONVENIO"), QStringLiteral("CONVENIO"), convenio.toInt());
    // An insurer that does not exist, or whose EMPRESA is empty or 0, converts to 0 and so takes
    // the current company; one with EMPRESA 3 prints company 3's name, CNES and CNPJ.
    const QString codigo = c["EMPRESA"].toInt() > 0 ? c["EMPRESA"] : apacEmpresaAtual("CODIGO");
    return fichaLe(QStringLiteral("SELECT RAZAOSOCIAL, CNES, CNPJ, UF FROM EMPRESAS WHERE CODIGO = :CODIGO"), QStringLiteral("CODIGO"), codigo.toInt());
}

// An empty `convenio` means the insurer of the attendance on screen. The state label is decided by
// the current company while the heading data may belong to the insurer's, so the two can differ on
// one sheet.
ApacDados apacDados(const QString& convenio)
{
    ApacDados d;
    d.sesab = apacEmpresaAtual("UF").trimmed() == QLatin1String("BA");
    d.empresa = apacEmpresa(convenio.isEmpty() ? d.cps("CONVENIO") : convenio);
    d.pac = fichaLe(QStringLiteral("SELECT * FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"), QStringLiteral("CODIGOPAC"), d.cps("CODIGOPAC").toInt());
    return d;
}

// The heading: "SUS" and the ministry at the left, the title in the middle,
// "SESAB" at the right and, where asked, the state secretariat line under it.
double apacCabecalho(Band& b, double L, const QString& titulo, const QString& linha2, bool sesab, const QString& secretaria)
{
    b.addLabel(0, 0, 40, 6, QStringLiteral("SUS"), Font(QStringLiteral("Arial"), 14, true));
    b.addLabel(0, 6, 44, 4, linha2, Font(QStringLiteral("Arial"), 8));
    b.addLabel(0, 10, 44, 4, QStringLiteral("Ministerio da Saúde"), Font(QStringLiteral("Arial"), 8));
    // The title has the width between two side areas of 45. With L = 190 it runs from 45 to 145.
    b.addMemo(45, 0, L - 90, 10, titulo).font = Font(QStringLiteral("Arial"), 10, true);
    if (sesab) b.addLabel(L - 40, 0, 40, 6, QStringLiteral("SESAB"), Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Right);
    // Tests isNull and not isEmpty: QString() is how a caller leaves the line out, while an empty
    // but non-null text would still add the label.
    if (!secretaria.isNull()) b.addLabel(45, 10.5, L - 90, 4, secretaria, Font(QStringLiteral("Arial"), 8)).setAlign(Align::Center);
    // The lowest line ends at 14.5, so the first box starts a little below it.
    return 16;
}

// The establishment and patient boxes 1 to 17 (1 to 4 only on the back
// sheet). `ibge` false leaves box 15 empty; `emBranco` empties the
// patient's identification and the establishment's name.
double apacComuns(Band& b, double y, double L, const ApacDados& d, bool completo, bool ibge, bool emBranco = false)
{
    const FichaLinha& pac = d.pac;
    // Only the boxes whose value goes through v are emptied for a blank form. CNES, attendance
    // number, race, the responsible person and the address print in both cases.
    const auto v = [emBranco](const QString& t) { return emBranco ? QString() : t; };
    fichaSecao(b, y, L, QStringLiteral("IDENTIFICAÇÃO DO ESTABELECIMENTO DE SAÚDE (SOLICITANTE)"));
    y += 5;
    fichaCaixa(b, 0, y, L - 70, QStringLiteral("1 - NOME DO ESTABELECIMENTO SOLICITANTE"), v(d.empresa["RAZAOSOCIAL"]));
    fichaCaixa(b, L - 70, y, 35, QStringLiteral("2 - CNES"), d.empresa["CNES"]);
    y = fichaCaixa(b, L - 35, y, 35, QStringLiteral("ATENDIMENTO"), d.cps("CODIGOCPS"));
    fichaSecao(b, y, L, QStringLiteral("IDENTIFICAÇÃO DO PACIENTE"));
    y += 5;
    fichaCaixa(b, 0, y, L - 40, QStringLiteral("3 NOME DO PACIENTE"), v(pac["A_NOME"]));
    y = fichaCaixa(b, L - 40, y, 40, QStringLiteral("4 N DO PRONTUARIO"), v(d.cps("CODIGOPAC")));
    // The back sheet ends here, 30 below the starting y; the full set takes 80.
    if (!completo) return y;
    // Four equal boxes to the row, 47.5 each when L is 190.
    const double c = L / 4;
    fichaCaixa(b, 0, y, c, QStringLiteral("5 CARTÃO NACIONAL DE SAÚDE (CNS)"), v(pac["MATRICULA"]));
    fichaCaixa(b, c, y, c, QStringLiteral("6 DATA DE NASCIMENTO"), v(fichaData(pac.valor("NASC"))));
    fichaCaixa(b, 2 * c, y, c, QStringLiteral("7 SEXO"), v(pac["SEXO"]));
    y = fichaCaixa(b, 3 * c, y, c, QStringLiteral("8 RAÇA/COR"), core::DescricaoRacaCor(pac["COR"]));
    fichaCaixa(b, 0, y, L - 50, QStringLiteral("9 NOME DA MÃE"), v(pac["MAE"]));
    y = fichaCaixa(b, L - 50, y, 50, QStringLiteral("10 TELEFONE DE CONTATO"), v(core::TelefoneFormatado(pac["CELULAR"])));
    fichaCaixa(b, 0, y, L - 50, QStringLiteral("11 NOME DO RESPONSÁVEL"), pac["SEGURADO"]);
    y = fichaCaixa(b, L - 50, y, 50, QStringLiteral("12 TELEFONE DO RESPONSÁVEL"), core::TelefoneFormatado(pac["TELEFONE"]));
    y = fichaCaixa(b, 0, y, L, QStringLiteral("13  ENDEREÇO (RUA, NUMERO, BAIRRO)"),
                   QStringList{pac["ENDERECO"], pac["NUMERO"], pac["BAIRRO"]}.join(QStringLiteral(", ")));
    fichaCaixa(b, 0, y, L - 85, QStringLiteral("14 MUNICIPIO DE RESIDÊNCIA"), pac["CIDADE"]);
    // The code is derived from the patient's city and state at print time, one more query that
    // runs only when the box is wanted.
    fichaCaixa(b, L - 85, y, 30, QStringLiteral("15 COD. IBGE"), ibge ? apac::CodigoIbge(pac["CIDADE"], pac["UF"]) : QString());
    fichaCaixa(b, L - 55, y, 20, QStringLiteral("16 UF"), pac["UF"]);
    return fichaCaixa(b, L - 35, y, 35, QStringLiteral("17 CEP"), pac["CEP"]);
}

// The diagnosis line of the sheets.
double apacDiagnostico(Band& b, double y, double L, const QString& descricao, const QString& cid, const QString& sec, const QString& outro)
{
    // The long description in up to three lines.
    b.addShape(0, y, L - 90, 15, ShapeType::Rectangle);
    b.addLabel(1, y + 0.5, L - 92, 3.5, QStringLiteral("DESCRIÇÃO DO DIAGNÓSTICO"), Font(QStringLiteral("Arial"), 6));
    // The memo wraps inside the frame drawn above, whose width leaves 90 at the right for the
    // three code boxes.
    b.addMemo(1, y + 4, L - 92, 10.5, descricao).font = Font(QStringLiteral("Arial"), 7, true);
    // Three boxes of 30 fill the right side: with L = 190 they start at 100, 130 and 160.
    for (const auto& [x, rotulo, valor] : {std::tuple{L - 90, "CID 10 PRINCIPAL", cid}, std::tuple{L - 60, "CID10 SECUNDÁRIO", sec},
                                           std::tuple{L - 30, "CID10 CAUSAS ASSOC.", outro}}) {
        b.addShape(x, y, 30, 15, ShapeType::Rectangle);
        // The captions travel through the tuple as narrow UTF-8 literals, so they need fromUtf8 to
        // keep their accents.
        b.addLabel(x + 1, y + 0.5, 28, 3.5, QString::fromUtf8(rotulo), Font(QStringLiteral("Arial"), 6));
        b.addLabel(x + 1, y + 4.5, 28, 5, valor, Font(QStringLiteral("Arial"), 9, true));
    }
    return y + 15;
}

// "SOLICITAÇÃO": the professional, his document boxes and number, the
// request date and the signature; then the authorisation and the executing
// establishment, empty for handwriting.
double apacSolicitacao(Band& b, double y, double L, const QString& nome, const QString& caixaCpf, const QString& caixaCns, const QString& documento,
                        const QString& data, bool areaAssinatura)
{
    const Font f(QStringLiteral("Arial"), 8);
    // The whole block takes 66: three title bars of 5, the name row of 11 and four rows of 10. A
    // caller must have that much left on the page.
    fichaSecao(b, y, L, QStringLiteral("SOLICITAÇÃO"));
    y += 5;
    // The name on a row of its own, in two lines when long.
    b.addShape(0, y, L, 11, ShapeType::Rectangle);
    b.addLabel(1, y + 0.5, L - 2, 3.5, QStringLiteral("NOME DO PROFISSIONAL SOLICITANTE"), Font(QStringLiteral("Arial"), 6));
    b.addMemo(1, y + 4, L - 2, 6.5, nome).font = Font(QStringLiteral("Arial"), 7, true);
    y += 11;
    b.addShape(0, y, 30, 10, ShapeType::Rectangle);
    b.addLabel(1, y + 0.5, 28, 4, caixaCpf, f);
    // A null caption leaves the second mark out. The front sheet passes one; the forms that show
    // the CPF alone pass QString().
    if (!caixaCns.isNull()) b.addLabel(1, y + 5, 28, 4, caixaCns, f);
    fichaCaixa(b, 30, y, 60, QStringLiteral("Nº DOCUMENTO (CNS/CPF) DO PROFISSIONAL"), documento);
    fichaCaixa(b, 90, y, 40, QStringLiteral("DATA DA SOLICITAÇÃO"), data);
    // The boxes before it take 30, 60 and 40, so the signature gets what is left after 130, that
    // is 60 when L is 190.
    fichaCaixa(b, 130, y, L - 130, QStringLiteral("ASSINATURA E CARIMBO"), QString());
    // The signature picture area beside the box: framed, left for the stamp.
    if (areaAssinatura) b.addShape(L - 45, y + 1, 43, 8, ShapeType::Rectangle);
    y += 10;
    fichaSecao(b, y, L, QStringLiteral("AUTORIZAÇÃO"));
    y += 5;
    // From here on the values are empty on purpose: the authorising body and the executing
    // establishment fill them in.
    fichaCaixa(b, 0, y, L - 90, QStringLiteral("NOME DO PROFISSIONAL AUTORIZADOR"), QString());
    fichaCaixa(b, L - 90, y, 30, QStringLiteral("CÓD. ÓRGÃO EMISSOR"), QString());
    y = fichaCaixa(b, L - 60, y, 60, QStringLiteral("Nº DA AUTORIZAÇÃO (APAC)"), QString());
    fichaCaixa(b, 0, y, 40, QStringLiteral("DATA DA AUTORIZAÇÃO"), QString());
    fichaCaixa(b, 40, y, L - 100, QStringLiteral("ASSINATURA E CARIMBO"), QString());
    y = fichaCaixa(b, L - 60, y, 60, QStringLiteral("PERÍODO DE VALIDADE DA APAC"), QString());
    fichaSecao(b, y, L, QStringLiteral("IDENTIFICAÇÃO DO ESTABELECIMENTO DE SAÚDE (EXECUTANTE)"));
    y += 5;
    fichaCaixa(b, 0, y, L - 40, QStringLiteral("NOME FANTASIA DO ESTABELECIMENTO DE SAÚDE EXECUTANTE"), QString());
    return fichaCaixa(b, L - 40, y, 40, QStringLiteral("CNES"), QString());
}

// Time, date and page, who printed it and which form it is.
void apacRodape(Report& r, double L, const QString& nomeFicha)
{
    // A band of its own, repeated by the report on the pages it makes and separate from the title
    // band that holds the sheet.
    Band& rodape = r.addBand(BandType::PageFooter, 6);
    db::Query* v = DadosUsuarios()->Vendedor;
    const QString apelido = db::columnText(v, "APELIDO");
    // The nickname is preferred, the full name printed when there is none.
    const QString atendente = apelido.isEmpty() ? db::columnText(v, "A_NOME") : apelido;
    // The moment the document is built, not the moment it reaches the printer.
    rodape.addLabel(0, 0, 40, 4, QDateTime::currentDateTime().toString(QStringLiteral("hh:mm dd/MM/yyyy")), Font(QStringLiteral("Arial"), 7));
    rodape.addSystemData(40, 0, 25, 4, SystemData::PageNumber).font = Font(QStringLiteral("Arial"), 7);
    rodape.addLabel(65, 0, L - 105, 4, QStringLiteral("Atendente: ") + atendente, Font(QStringLiteral("Arial"), 7));
    rodape.addLabel(L - 40, 0, 40, 4, nomeFicha, Font(QStringLiteral("Arial"), 6)).setAlign(Align::Right);
}

// A formatted text of the attendance as plain text.
QString apacTextoFormatado(const QString& texto)
{
    // Plain text is returned untouched; only RTF goes through a QTextDocument, which drops the
    // formatting and keeps the line breaks.
    if (!text::isRtf(texto)) return texto;
    QTextDocument doc;
    text::rtfToDocument(texto, &doc);
    return doc.toPlainText();
}

// Indexed by int(folha), like the arrays nomes and titulos in Documento(), so the entries must
// stay in the order of apac::Folha. A.* supplies the columns that the sheets read by name, and
// CONVENIO comes from the APAC's own attendance.
const char* const apacSelects[] = {
    // The front sheet needs the requesting professional: without him its query has no row.
    "SELECT A.*, C.CONVENIO, M.A_NOME AS NOMEPROFISSIONAL, M.A_CPF, M.SUS FROM APAC A INNER JOIN CPS1 C ON (C.CODIGOCPS = A.CODIGOCPS) "
    "INNER JOIN MEDICOS M ON (M.A_MEDICOS = A.PROFISSIONAL) WHERE A.INDICE = :INDICE",
    "SELECT A.*, C.CONVENIO FROM APAC A INNER JOIN CPS1 C ON (C.CODIGOCPS = A.CODIGOCPS) WHERE A.INDICE = :INDICE",
    "SELECT A.*, C.CONVENIO FROM APAC A INNER JOIN CPS1 C ON (C.CODIGOCPS = A.CODIGOCPS) WHERE A.INDICE = :INDICE",
    "SELECT A.*, C.CONVENIO FROM APAC A INNER JOIN CPS1 C ON (C.CODIGOCPS = A.CODIGOCPS) WHERE A.INDICE = :INDICE",
};

}  // namespace

TFicha_AtendAPAC::TFicha_AtendAPAC(apac::Folha folha, QObject* parent) : QObject(parent), m_folha(folha)
{
    TSGBD* s = SGBD();
    // The query reads through the connection and transaction Fatura, unlike the lookups above,
    // which go through NaPrincipal. It has the sheet as parent and is destroyed with it. INDICE is
    // left for the caller to set.
    APAC = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    APAC->setSql(QString::fromUtf8(apacSelects[int(folha)]));
}

TFicha_AtendAPAC::~TFicha_AtendAPAC() = default;

// The subclasses fix which sheet is drawn. The drawing stays in the base class, which casts back
// to a subclass where it needs that one's fields.
TFicha_AtendAPAC1::TFicha_AtendAPAC1(QObject* parent) : TFicha_AtendAPAC(apac::Folha::Frente, parent) {}
TFicha_AtendAPAC2::TFicha_AtendAPAC2(QObject* parent) : TFicha_AtendAPAC(apac::Folha::Verso, parent) {}
TFicha_AtendAPAC3::TFicha_AtendAPAC3(QObject* parent) : TFicha_AtendAPAC(apac::Folha::Laudo, parent) {}
TFicha_AtendAPAC4::TFicha_AtendAPAC4(QObject* parent) : TFicha_AtendAPAC(apac::Folha::Solicitacao, parent) {}

// Prepares the back sheet's texts from the APAC row, so it needs the query open; Documento() calls
// it after the open and before drawing.
void TFicha_AtendAPAC2::calcula()
{
    const auto t = [this](const char* c) { return db::columnText(APAC, c); };
    TEXTOLIN = apac::TextoLinfonodos(t("LIFONODOS"));
    // An empty value prints "Não", the same as an explicit "N".
    TEXTOA = t("TRATAMENTOANTERIOR") == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
    TEXTOB = t("CONTINUIDADETRATAMENTO") == QLatin1String("S") ? QStringLiteral("Sim") : QStringLiteral("Não");
}

// Needs INDICE set on APAC beforehand. When the query has no row the sheet is still drawn, with
// its APAC values empty, so a caller who does not want that must check first.
report::Document TFicha_AtendAPAC::Documento()
{
    using apac::Folha;
    const Folha folha = m_folha;
    const bool frente = folha == Folha::Frente;
    // The APAC's own row; closed after the print whatever ends it.
    struct Fecha {
        db::Query* q;
        ~Fecha() { q->close(); }
    } fecha{APAC};
    // A sheet object serves several prints; the close makes the following open run again with the
    // new INDICE.
    APAC->close();
    APAC->cutLongTextParams = true;
    APAC->open();
    const auto a = [this](const char* c) { return db::columnText(APAC, c); };
    const auto valor = [this](const char* c) {
        // Dates are read through this one, since fichaData needs the typed value and not its text.
        db::Field* f = APAC->active() && !APAC->isEmpty() ? APAC->findField(QLatin1String(c)) : nullptr;
        return f ? f->value() : QVariant();
    };
    // The front sheet's insurer is the APAC's attendance's; the others the attendance on screen's.
    ApacDados d = apacDados(frente ? a("CONVENIO") : QString());
    const FichaLinha tabhon = fichaLe(QStringLiteral("SELECT TABHON FROM CONVENIO WHERE CONVENIO = :CONVENIO"), QStringLiteral("CONVENIO"),
                                      (frente && !a("CONVENIO").isEmpty() ? a("CONVENIO") : d.cps("CONVENIO")).toInt());
    // Only the front sheet ties the procedure names to its insurer's price table, and only when
    // that insurer has one. A null value tells NomeProcedimento to accept whatever table has the
    // code.
    const QVariant tabela = frente && !tabhon["TABHON"].isEmpty() ? QVariant(tabhon["TABHON"].toInt()) : QVariant();
    // The list belongs to the sheet object and is filled by appending. Without the clear, a second
    // print would show the names of the first, since positions 0 to 5 would still be the old ones.
    NOMEPROCED.clear();
    for (int i = 1; i <= 6; ++i) {
        // The byte array must stay alive while `a` reads the name through constData().
        const QByteArray proc = "PROCED" + QByteArray::number(i);
        NOMEPROCED << apac::NomeProcedimento(a(proc.constData()), tabela);
    }
    // The long description is asked for on the front sheet alone; the others print the short one.
    NOMECID = apac::DescricaoCid(a("CID"), frente);
    calcula();
    // Only the value "N" suppresses the physician; a parameter left empty or set to something else
    // prints him.
    const bool semMedico = LeParametro(QStringLiteral("MediconoAPAC")) == QLatin1String("N");

    auto r = std::make_unique<Report>();
    static const char* const nomes[] = {"Ficha_AtendAPAC1", "Ficha_AtendAPAC2", "Ficha_AtendAPAC3", "Ficha_AtendAPAC4"};
    const QString nomeFicha = QLatin1String(nomes[int(folha)]);
    r->title = nomeFicha;
    r->setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r->page().bodyWidth();
    // One band holds the whole sheet, placed with a running y that nothing compares with the 268.
    // The front sheet uses 16 for the heading, 80 for the boxes, 42 for six one-line procedures,
    // 15 for the diagnosis, 27 for the justification and 66 for the request: 246, which leaves 22
    // for names that wrap. Check this sum when adding a row.
    Band& b = r->addBand(BandType::Title, 268);

    static const char* const titulos[] = {"LAUDO PARA SOLICITAÇÃO / AUTORIZAÇÃO DE \nPROCEDIMENTO AMBULATORIO",
                                          "LAUDO PARA SOLICITAÇÃO / AUTORIZAÇÃO DE \nPROCEDIMENTO AMBULATORIO",
                                          "Laudo Médico Técnico para Emissão de APAC", "Laudo para Solicitação/Autorização de Procedimento"};
    // The secretariat line belongs to the front and back sheets; for the other two a null text
    // makes the heading skip it.
    const bool comSecretaria = folha == Folha::Frente || folha == Folha::Verso;
    double y = apacCabecalho(b, L, QString::fromUtf8(titulos[int(folha)]),
                              folha == Folha::Solicitacao ? QStringLiteral("APAC") : QStringLiteral("Sistema Único de Saúde"),
                              d.sesab && folha != Folha::Solicitacao, comSecretaria ? apac::LinhaSecretaria(d.empresa["UF"]) : QString());
    if (folha == Folha::Laudo) {
        // The company's logo beside the title.
        const FichaLinha logo = fichaLe(QStringLiteral("SELECT LOGO FROM EMPRESAS WHERE CODIGO = :CODIGO"), QStringLiteral("CODIGO"),
                                        apacEmpresaAtual("CODIGO").toInt());
        // The picture is the current company's, even when the boxes below carry the insurer's
        // company. Missing or unreadable data gives a null image, and the place stays empty.
        const QImage imagem = QImage::fromData(logo.valor("LOGO").toByteArray());
        if (!imagem.isNull()) b.addImage(L - 40, 6, 38, 9, imagem);
    }
    // The back sheet repeats only boxes 1 to 4, enough to match it with its front.
    y = apacComuns(b, y, L, d, folha != Folha::Verso, true);

    const Font f(QStringLiteral("Arial"), 8);
    const Font n(QStringLiteral("Arial"), 8, true);
    if (folha != Folha::Verso) {
        fichaSecao(b, y, L, frente ? QStringLiteral("PROCEDIMENTO SOLICITADO(S)") : QStringLiteral("PROCEDIMENTOS"));
        y += 6;
        for (int i = 1; i <= 6; ++i) {
            // On the front sheet the first procedure stands alone as the main one, so the bar for
            // the secondary ones comes just before the second.
            if (frente && i == 2) {
                fichaSecao(b, y, L, QStringLiteral("PROCEDIMENTO SECUNDÁRIO"));
                y += 6;
            }
            const QByteArray proc = "PROCED" + QByteArray::number(i);
            const QByteArray qtde = "QTDE" + QByteArray::number(i);
            const QString codigo = a(proc.constData());
            // Six rows are laid out even when fewer procedures are filled in; the unused ones stay
            // blank.
            b.addLabel(0, y, 32, 4.5, fichaCodigo(codigo), n);
            if (frente && i == 1) {
                // The public system's service and classification of the main procedure.
                const FichaLinha sus = fichaLe(QStringLiteral("SELECT FIRST 1 PRD_SRV, PRD_CLF FROM PROCEDIMENTO WHERE CODPROC = :CODPROC"),
                                               QStringLiteral("CODPROC"), codigo.trimmed());
                // The captions print even when the procedure is not in the table, followed by
                // nothing.
                b.addLabel(33, y, 18, 4.5, QStringLiteral("Serv ") + sus["PRD_SRV"], f);
                b.addLabel(52, y, 18, 4.5, QStringLiteral("Classe ") + sus["PRD_CLF"], f);
            }
            // A long name (up to 400 characters) takes the lines it needs.
            const double largura = L - (frente && i == 1 ? 91 : 53);
            const QString nome = NOMEPROCED.value(i - 1);
            // The text is measured with the same font and width as the memo below; if one changes,
            // the other must too, or the row height is wrong. An empty name still counts as one
            // line. Three lines of 3.3, for example, give 10.4, and the next row starts 10.9
            // lower.
            const double altura = qMax<double>(1, metrics::wrap(nome, f, largura).size()) * metrics::lineHeight(f) + 0.5;
            b.addMemo(frente && i == 1 ? 71 : 33, y, largura, qMax(4.5, altura), nome).font = f;
            b.addLabel(L - 18, y, 18, 4.5, a(qtde.constData()), n).setAlign(Align::Right);
            // At least 5 per row, so short names keep an even spacing while long ones push the
            // rest of the sheet down.
            y += qMax(5.0, altura + 0.5);
        }
    }
    y = apacDiagnostico(b, y, L, NOMECID, a("CID"), a("CIDSEC"), a("CIDOUTRO"));

    // Succeeds for the back sheet alone, and gives access to the texts that calcula() prepared.
    if (auto* verso = dynamic_cast<TFicha_AtendAPAC2*>(this)) {
        fichaSecao(b, y, L, QStringLiteral("1 - ONCOLOGIA / IDENTIFICAÇÃO PATOLOGICA DO CASO"));
        y += 5;
        // The long texts on rows of their own.
        fichaCaixa(b, 0, y, L - 30, QStringLiteral("Localização do tumor primário"), a("LOCALTUMOR"));
        y = fichaCaixa(b, L - 30, y, 30, QStringLiteral("CID-10 Tomografia"), a("CIDTUMOR"));
        fichaCaixa(b, 0, y, L - 50, QStringLiteral("Localização de metástases"), a("LOCALMETASTASE"));
        y = fichaCaixa(b, L - 50, y, 50, QStringLiteral("Lingonodos Regionais Invadidos"), verso->TEXTOLIN);
        fichaCaixa(b, 0, y, L - 40, QStringLiteral("Estádio UICC"), a("ESTADIOUICC"));
        y = fichaCaixa(b, L - 40, y, 40, QStringLiteral("Grau histopatológico"), a("GRAUHISTOPATOLOGICO"));
        fichaCaixa(b, 0, y, L - 40, QStringLiteral("Estádio (outro sistema)"), a("ESTADIO"));
        y = fichaCaixa(b, L - 40, y, 40, QStringLiteral("Data do diagnóstico"), fichaData(valor("DATADIAG")));
        y = fichaCaixa(b, 0, y, L, QStringLiteral("Diagnóstico cito/histopatológico"), a("DIAGNOSTICOCITO"));
        fichaSecao(b, y, L, QStringLiteral("1.1 - QUIMIOTERAPIA"));
        y += 5;
        fichaCaixa(b, 0, y, 50, QStringLiteral("Tratamentos anteriores"), verso->TEXTOA);
        // FINALIDADE: every box cleared, then the one of the code ticked; any other value ticks none.
        static const char* const finalidades[] = {"Paliativa", "De Controle", "Prévia", "Adjuvante", "Curativa"};
        // Compared as text with "1" to "5": "3" ticks "Prévia", while "03" would tick nothing.
        const QString finalidade = a("FINALIDADE");
        b.addLabel(52, y, 60, 3.5, QStringLiteral("FINALIDADE"), Font(QStringLiteral("Arial"), 6));
        double x = 52;
        for (int i = 1; i <= 5; ++i) {
            b.addLabel(x, y + 4, 28, 4.5, (finalidade == QString::number(i) ? QStringLiteral("( X ) ") : QStringLiteral("(   ) ")) + QString::fromUtf8(finalidades[i - 1]), f);
            x += 28;
        }
        // The marks stand in the same row as the previous-treatments box, which is 10 high, so y
        // moves on only after both.
        y += 10;
        // The columns are numbered in pairs: TRATAMENTO1 goes with DATATRATAMENTO1, and so on to
        // 3.
        for (int i = 1; i <= 3; ++i) {
            const QByteArray t = "TRATAMENTO" + QByteArray::number(i);
            const QByteArray dt = "DATATRATAMENTO" + QByteArray::number(i);
            fichaCaixa(b, 0, y, L - 35, QStringLiteral("Tratamento anterior %1").arg(i), a(t.constData()));
            y = fichaCaixa(b, L - 35, y, 35, QStringLiteral("Data de início"), fichaData(valor(dt.constData())));
        }
        fichaSecao(b, y, L, QStringLiteral("TRATAMENTO SOLICITADO - Planejamento Terapêutico Global"));
        y += 5;
        fichaCaixa(b, 0, y, 40, QStringLiteral("Continuidade do tratamento"), verso->TEXTOB);
        fichaCaixa(b, 40, y, 40, QStringLiteral("Data de início"), fichaData(valor("DATAINICIOTRATAMENTO")));
        // Takes what the fixed boxes leave: 40 and 40 at the left and 30 and 30 at the right, so
        // 50 when L is 190.
        fichaCaixa(b, 80, y, L - 140, QStringLiteral("Esquema"), a("ESQUEMA"));
        fichaCaixa(b, L - 60, y, 30, QStringLiteral("Meses planejados"), a("MESESPLANEJADOS"));
        y = fichaCaixa(b, L - 30, y, 30, QStringLiteral("Meses autorizados"), a("MESESAUTORIZADOS"));
    }

    if (folha == Folha::Laudo) {
        fichaSecao(b, y, L, QStringLiteral("RESUMO DO EXAME FÍSCIO"));
        y += 6;
        // Caption and column name side by side. The captions are padded with dots to one length,
        // which lines up only in the fixed-width font used below.
        const QPair<const char*, const char*> olhos[] = {
            {"Pressão Intraocular Inicial Olho Direito.:", "PIO_INICIAL_OD"}, {"Pressão Intraocular Inicial Olho Esquerdo:", "PIO_INICIAL_OE"},
            {"Pressão Intraocular Olho Direito.........:", "PIO_OD"},         {"Pressão Intraocular Olho Esquerdo........:", "PIO_OE"},
            {"Escavação inicial Olho Direito...........:", "ESC_INICIAL_OD"}, {"Escavação inicial Olho Esquerdo..........:", "ESC_INICIAL_OE"},
            {"Colirio..................................:", "COLIRIO"}};
        for (const auto& o : olhos) {
            b.addLabel(0, y, 80, 4.5, QString::fromUtf8(o.first), Font(QStringLiteral("Courier New"), 8));
            b.addLabel(82, y, 40, 4.5, a(o.second), n);
            y += 4.5;
        }
        b.addLabel(0, y + 1, L, 3.5, QStringLiteral("Observação"), Font(QStringLiteral("Arial"), 6));
        // The memo has a fixed height of 13 and the step after it is fixed as well, so unlike the
        // procedure names a long observation does not move what follows.
        b.addMemo(0, y + 4.5, L, 13, a("OBSERVACAO")).font = f;
        y += 18;
        b.addLabel(0, y, L, 3.5, QStringLiteral("Exames Realizado(s) - Resultado(s)"), Font(QStringLiteral("Arial"), 6));
        b.addMemo(0, y + 3.5, L, 13, a("EXAMES")).font = f;
        y += 17;
        b.addLabel(0, y, 60, 4.5, QStringLiteral("Data do APAC ") + fichaData(valor("DATA")), f);
        b.addLabel(62, y, 60, 4.5, QStringLiteral("Validade ") + fichaData(valor("VALIDADE")), f);
        y += 12;
        // The professional under the signature: name, council type code and number.
        const FichaLinha med = fichaLe(QStringLiteral("SELECT M.A_NOME, M.TIPOCONSELHO, M.A_CREMEB FROM MEDICOS M LEFT JOIN TISS12 T ON (T.CODIGO = M.TIPOCONSELHO) "
                                                      "WHERE M.A_MEDICOS = :MEDICO"),
                                       QStringLiteral("MEDICO"), a("PROFISSIONAL").toInt());
        // Drawn in the right half only. The professional is the APAC's own, not the attendance's
        // physician; his LEFT JOIN keeps him even when his council type has no row in TISS12.
        // Without a professional the line and "nº" still print, for a signature by hand.
        b.addShape(L / 2, y, L / 2 - 5, 1, ShapeType::HorizontalLine);
        b.addLabel(L / 2, y + 1, L / 2, 4.5, med["A_NOME"], n).setAlign(Align::Center);
        b.addLabel(L / 2, y + 5.5, L / 2, 4.5, med["TIPOCONSELHO"], f).setAlign(Align::Center);
        b.addLabel(L / 2, y + 10, L / 2, 4.5, QStringLiteral("nº ") + med["A_CREMEB"], f).setAlign(Align::Center);
        y += 16;
    }

    // The report sheet (Laudo) has its own observation block and signature above, and the back
    // sheet has neither, so this part is for the other two.
    if (frente || folha == Folha::Solicitacao) {
        fichaSecao(b, y, L, QStringLiteral("JUSTIFICATIVA DO PROCEDIMENTO"));
        b.addMemo(0, y + 6, L, 20, a("OBSERVACAO")).font = f;
        y += 27;
        QString nome, documento, caixaCpf, caixaCns;
        if (frente) {
            // Decided after MediconoAPAC: exactly one box is marked, a
            // registered card number (SUS above "0") before the CPF.
            const bool cns = a("SUS") > QLatin1String("0");
            // The test above compares text, not numbers: an empty SUS or exactly "0" is not
            // greater than "0" and selects the CPF, while a card number such as "7001" selects the
            // CNS. The same flag chooses the number printed, so mark and document agree.
            caixaCpf = cns ? QStringLiteral("(         )CPF") : QStringLiteral("(     x    )CPF");
            caixaCns = cns ? QStringLiteral("(    x     )CNS") : QStringLiteral("(         )CNS");
            nome = a("NOMEPROFISSIONAL");
            documento = cns ? a("SUS") : a("A_CPF");
        } else {
            // The attendance's responsible physician.
            caixaCpf = semMedico ? QStringLiteral("(          )CPF") : QStringLiteral("(    X     )CPF");
            // caixaCns stays null in this branch, so apacSolicitacao draws a single mark, and the
            // document is the CPF.
            nome = d.cps("NOMEMEDICO");
            documento = d.cps("CPFMEDICO");
        }
        // Comes after both branches so that it overrides either. It clears name and number but not
        // the captions, which were settled above.
        if (semMedico) nome.clear(), documento.clear();
        // The cast holds because TFicha_AtendAPAC1 is the class that passes Folha::Frente. Its
        // date text is filled by the window before the print; the other sheet leaves the date for
        // handwriting. The picture area needs both the front sheet and the parameter at "S".
        apacSolicitacao(b, y, L, nome, caixaCpf, caixaCns, documento, frente ? static_cast<TFicha_AtendAPAC1*>(this)->W_DATASOLICITACAO : QString(),
                         frente && LeParametro(QStringLiteral("AssinaturaAPAC")) == QLatin1String("S"));
    }
    apacRodape(*r, L, nomeFicha);
    return r->layout();
}

// ---------------------------------------------------------------- outpatient authorisation request

TFicha_AtendAmbulatorial::TFicha_AtendAmbulatorial(QObject* parent) : QObject(parent) {}

// Needs no APAC: everything comes from the attendance on screen and its patient. EmBranco, set by
// the caller beforehand, empties the patient's identification for a form to be filled in by hand.
report::Document TFicha_AtendAmbulatorial::Documento()
{
    const ApacDados d = apacDados(QString());
    const bool semMedico = LeParametro(QStringLiteral("MediconoAPAC")) == QLatin1String("N");
    Report r;
    r.title = QStringLiteral("Ficha_AtendAmbulatorial");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    // The fixed rows add up to 262 of the 268: heading 16, boxes 80, procedures 50, justification
    // and diagnosis 15, summary 35 and request 66. There is no room for another row of 10.
    Band& b = r.addBand(BandType::Title, 268);
    double y = apacCabecalho(b, L, QStringLiteral("Laudo para Solicitação/Autorização de Procedimento Ambulatorial"),
                              QStringLiteral("Sistema Único de Saúde"), false, QString());
    // Box 15 is left empty here, so no IBGE lookup is made.
    y = apacComuns(b, y, L, d, true, false, EmBranco);
    // The procedures are written by hand.
    fichaSecao(b, y, L, QStringLiteral("PROCEDIMENTO SOLICITADO"));
    y += 5;
    fichaCaixa(b, 0, y, 52, QStringLiteral("CÓDIGO DO PROCEDIMENTO PRINCIPAL"), QString());
    // The three widths close the row exactly: 52, then L - 77, then 25.
    fichaCaixa(b, 52, y, L - 77, QStringLiteral("NOME DO PROCEDIMENTO PRINCIPAL"), QString());
    y = fichaCaixa(b, L - 25, y, 25, QStringLiteral("QTDE."), QString());
    fichaSecao(b, y, L, QStringLiteral("PROCEDIMENTO(S) SECUNDÁRIO(S)"));
    y += 5;
    for (int i = 0; i < 3; ++i) {
        fichaCaixa(b, 0, y, 52, QStringLiteral("CÓDIGO DO PROCEDIMENTO SECUNDÁRIO"), QString());
        fichaCaixa(b, 52, y, L - 77, QStringLiteral("NOME DO PROCEDIMENTO SECUNDÁRIO"), QString());
        y = fichaCaixa(b, L - 25, y, 25, QStringLiteral("QTDE."), QString());
    }
    fichaSecao(b, y, L, QStringLiteral("JUSTIFICATIVA DO(S) PROCEDIMENTO(S) SOLICITADO(S)"));
    y += 5;
    // The diagnosis is the attendance's own; the secondary box has no source here and stays empty.
    const QString cid = d.cps("A_CID");
    fichaCaixa(b, 0, y, L - 60, QStringLiteral("DESCRIÇÃO DO DIAGNÓSTICO"), apac::DescricaoCid(cid));
    fichaCaixa(b, L - 60, y, 30, QStringLiteral("CID 10 PRINCIPAL"), cid);
    y = fichaCaixa(b, L - 30, y, 30, QStringLiteral("CID10 SECUNDÁRIO"), QString());
    b.addShape(0, y, L, 34, ShapeType::Rectangle);
    b.addLabel(1, y + 0.5, L - 2, 3.5, QStringLiteral("RESUMO DA ANAMNESE E EXAME FISICO"), Font(QStringLiteral("Arial"), 6));
    // The exam text may be stored as RTF, whose control codes would otherwise be printed. The memo
    // is 29 high inside a frame of 34.
    b.addMemo(1, y + 4.5, L - 2, 29, apacTextoFormatado(d.cps("EXAME"))).font = Font(QStringLiteral("Arial"), 8);
    y += 35;
    // The name, the mark and the number disappear together when the parameter is "N". The null
    // argument after the mark leaves out the CNS line, and no date or picture area is asked for.
    apacSolicitacao(b, y, L, semMedico ? QString() : d.cps("NOMEMEDICO"), semMedico ? QStringLiteral("(          )CPF") : QStringLiteral("(    X     )CPF"),
                     QString(), semMedico ? QString() : d.cps("CPFMEDICO"), QString(), false);
    apacRodape(r, L, QStringLiteral("Ficha_AtendAmbulatorial"));
    return r.layout();
}

// ---------------------------------------------------------------- SUS APAC report

TFicha_ApacSus::TFicha_ApacSus(QObject* parent) : QObject(parent)
{
    TSGBD* s = SGBD();
    // DISTINCT folds the rows that the join multiplies when the same procedure and service were
    // entered more than once in the attendance. The parameter is set at each print, so one object
    // can serve several attendances.
    CPS = new db::Query(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr, this);
    // The main procedure must be among the attendance's items; the patient,
    // doctor, insurer and diagnosis may be missing.
    CPS->setSql(QStringList{
        QStringLiteral("SELECT DISTINCT P.A_NOME AS NOMEPAC, P.A_CPF AS CPFPAC, P.MAE, P.ENDERECO, P.NUMERO, P.COMPLEMENTO, P.BAIRRO, P.TELEFONE,"),
        QStringLiteral("P.CIDADE, P.UF, P.CEP, P.NASC, P.SEXO, V.A_NOME AS NOMECONVENIO, C.CODIGOCPS, C.A_CID, D.DESCR AS CIDDESC,"),
        QStringLiteral("M.A_NOME AS NOMEPROF, M.A_CPF AS CPFMEDICO, C.PRINCIPAL, S.A_NOME AS DESCSERV"),
        QStringLiteral("FROM CPS1 C INNER JOIN CPS2 I ON (I.CODIGOCPS2 = C.CODIGOCPS AND I.CODIGOAMB = C.PRINCIPAL)"),
        QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV = I.CODIGOSERV)"), QStringLiteral("LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP)"), QStringLiteral("LEFT JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO)"),
        QStringLiteral("LEFT JOIN CID D ON (D.CID10 = C.A_CID)"), QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS")});
}

TFicha_ApacSus::~TFicha_ApacSus() = default;

// Reads the attendance twice over: its number from the shared query CPS1, the rest from this
// object's own query. If that query has no row, its boxes stay blank while the number and the unit
// still print.
report::Document TFicha_ApacSus::Documento()
{
    db::Query* cps1 = DadosAtendimento()->CPS1;
    CPS->close();
    // An attendance query without a record gives an empty text, hence 0, and the query is then
    // opened for that number.
    CPS->setParam(QStringLiteral("CODIGOCPS"), db::columnText(cps1, "CODIGOCPS").toLongLong());
    CPS->open();
    const auto c = [this](const char* campo) { return db::columnText(CPS, campo); };
    // Goes through the typed value, so that a missing birth date prints as blank.
    const auto data = [this](const char* campo) {
        db::Field* f = CPS->active() && !CPS->isEmpty() ? CPS->findField(QLatin1String(campo)) : nullptr;
        return f ? fichaData(f->value()) : QString();
    };
    // The unit is the current company; the company an insurer may name, used by the other sheets,
    // plays no part here.
    db::Query* empresas = DadosEmpresa()->Empresas;

    Report r;
    r.title = QStringLiteral("Ficha_ApacSus");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    // This form has no footer band. Its fixed rows end at 246, the three handwriting areas of 34
    // taking 102 of that.
    Band& b = r.addBand(BandType::Title, 272);
    // The fixed picture of the heading: the public system's mark.
    b.addShape(0, 0, 28, 14, ShapeType::Rectangle);
    b.addLabel(0, 2, 28, 10, QStringLiteral("SUS"), Font(QStringLiteral("Arial"), 20, true)).setAlign(Align::Center);
    b.addLabel(30, 0, L - 75, 6, QStringLiteral("LAUDO MÉDICO/TÉCNICO PARA EMISSÃO DE APAC"), Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Center);
    b.addLabel(30, 6.5, L - 75, 5, QStringLiteral("HEMODINÂMICA / RESSONÂNCIA / TOMOGRAFIA"), Font(QStringLiteral("Arial"), 9, true)).setAlign(Align::Center);
    b.addLabel(L - 44, 0, 44, 4, QStringLiteral("Prontuário Nº"), Font(QStringLiteral("Arial"), 7));
    b.addLabel(L - 44, 4.5, 44, 6, db::columnText(cps1, "CODIGOCPS"), Font(QStringLiteral("Arial"), 11, true));
    double y = 16;
    fichaSecao(b, y, L, QStringLiteral("Identificação da Unidade"));
    y += 5;
    fichaCaixa(b, 0, y, L - 50, QStringLiteral("Nome da Unidade"), db::columnText(empresas, "RAZAOSOCIAL"));
    y = fichaCaixa(b, L - 50, y, 50, QStringLiteral("CNPJ"), db::columnText(empresas, "CNPJ"));
    fichaSecao(b, y, L, QStringLiteral("Dados do Paciente"));
    y += 5;
    fichaCaixa(b, 0, y, L - 50, QStringLiteral("Nome do Paciente"), c("NOMEPAC"));
    y = fichaCaixa(b, L - 50, y, 50, QStringLiteral("CNPF(CPF)"), c("CPFPAC"));
    y = fichaCaixa(b, 0, y, L, QStringLiteral("Nome da Mãe"), c("MAE"));
    QStringList endereco{c("ENDERECO"), c("NUMERO")};
    if (!c("COMPLEMENTO").isEmpty()) endereco << c("COMPLEMENTO");
    endereco << c("BAIRRO");
    // Empty parts are removed before joining, so a street without a number gives "Rua A, Centro"
    // and not "Rua A, , Centro".
    endereco.removeAll(QString());
    fichaCaixa(b, 0, y, L - 50, QStringLiteral("Endereço"), endereco.join(QStringLiteral(", ")));
    y = fichaCaixa(b, L - 50, y, 50, QStringLiteral("Telefone"), core::TelefoneFormatado(c("TELEFONE")));
    fichaCaixa(b, 0, y, L - 125, QStringLiteral("Município"), c("CIDADE"));
    // The five boxes of this row close it: L - 125, then 15, 30, 40 and 40.
    fichaCaixa(b, L - 125, y, 15, QStringLiteral("UF"), c("UF"));
    fichaCaixa(b, L - 110, y, 30, QStringLiteral("CEP"), c("CEP"));
    fichaCaixa(b, L - 80, y, 40, QStringLiteral("Data de Nascimento"), data("NASC"));
    y = fichaCaixa(b, L - 40, y, 40, QStringLiteral("Sexo"), c("SEXO"));
    fichaSecao(b, y, L, QStringLiteral("CONVÊNIO"));
    y += 5;
    b.addShape(0, y, 60, 10, ShapeType::Rectangle);
    // Nothing is ticked by the program: the answer is marked by hand, whatever insurer is printed
    // beside it.
    b.addLabel(2, y + 3, 56, 4.5, QStringLiteral("Sim              Não"), Font(QStringLiteral("Arial"), 8));
    y = fichaCaixa(b, 60, y, L - 60, QStringLiteral("Nome do Convênio"), c("NOMECONVENIO"));
    fichaSecao(b, y, L, QStringLiteral("Dados da Solicitação"));
    y += 5;
    fichaCaixa(b, 0, y, 45, QStringLiteral("Código do Procedimento"), QString());
    y = fichaCaixa(b, 45, y, L - 45, QStringLiteral("Nome do Procedimento"), QString());
    fichaCaixa(b, 0, y, 45, QStringLiteral("CPF do Médico"), c("CPFMEDICO"));
    y = fichaCaixa(b, 45, y, L - 45, QStringLiteral("Nome do Médico"), c("NOMEPROF"));
    fichaCaixa(b, 0, y, L - 30, QStringLiteral("HIPÓTESE DIAGNÓSTICA"), c("CIDDESC"));
    y = fichaCaixa(b, L - 30, y, 30, QStringLiteral("CID 10"), c("A_CID"));
    // Written by hand.
    for (const char* area : {"JUSTIFICATIVA DO PROCEDIMENTO", "RESUMO DO EXAME FÍSICO", "EXAME(S) REALIZADO(S) - RESULTADO(S)"}) {
        b.addShape(0, y, L, 34, ShapeType::Rectangle);
        b.addLabel(1, y + 0.5, L - 2, 3.5, QString::fromUtf8(area), Font(QStringLiteral("Arial"), 7, true));
        // The frames touch, each starting where the one before it ends, and only their captions
        // are printed.
        y += 34;
    }
    fichaCaixa(b, 0, y, 40, QStringLiteral("DATA"), QString());
    // Taller than the date box beside it, 18 against 10, to leave room for a stamp. It is the last
    // row, so y is not advanced.
    b.addShape(40, y, L - 40, 18, ShapeType::Rectangle);
    b.addLabel(41, y + 0.5, L - 42, 3.5, QStringLiteral("ASSINATURA E CARIMBO DO MÉDICO ou TÉCNICO"), Font(QStringLiteral("Arial"), 7, true));
    // Kept in a variable so that the query can be closed before returning; its texts were already
    // placed in the band.
    report::Document doc = r.layout();
    CPS->close();
    return doc;
}
