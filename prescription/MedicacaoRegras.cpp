/*
 * Holds the rules for prescribing a kit of medicines: reading its flags and routes, refusing or
 * warning about it, and marking the items that need attention. The code only reads; callers show
 * the texts and store the results. Kits, prescriptions, allergies and infection-control records
 * come from the `fatura` database, products, stock and substances from `estoque`, so a rule that
 * crosses them reads the kit's product codes first and then looks these up in the stock. The
 * checks that return a text return an empty one when nothing stands in the way.
 */
#include "prescription/MedicacaoRegras.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <algorithm>

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace prescricao {

namespace {

// Flags are compared with "S" or "N" after this trim, so padding in a fixed-width column does not
// matter.
QString medRegrasTx(const db::Query& q, const char* campo) { return q.fieldByName(QLatin1String(campo))->asString().trimmed(); }

// The substance codes the patient is allergic to.
QSet<int> medRegrasAlergias(db::Database& fatura, db::Transaction& t, int paciente)
{
    QSet<int> r;
    db::Query q(&fatura, &t);
    q.setSql(QStringLiteral("SELECT PRINCIPIO FROM PACIENTEALERGIA WHERE CODIGOPAC = :PAC AND PRINCIPIO IS NOT NULL"));
    q.setParam(QStringLiteral("PAC"), paciente);
    q.open();
    for (; !q.eof(); q.next()) r.insert(q.field(0)->asInteger());
    return r;
}

// Substances of one product: code and name (a code missing from SUBSTANCIAS
// still counts, with an empty name).
QList<QPair<int, QString>> medRegrasSubstancias(db::Database& estoque, db::Transaction& t, int produto)
{
    QList<QPair<int, QString>> r;
    db::Query q(&estoque, &t);
    q.setSql(QStringLiteral("SELECT P.SUB_CODIX, S.SUB_DESC FROM PRODUTOSUB P "
                            "LEFT JOIN SUBSTANCIAS S ON (S.SUB_CODIX = P.SUB_CODIX) WHERE P.PRODUTO = :PRODUTO ORDER BY P.INDICE"));
    q.setParam(QStringLiteral("PRODUTO"), produto);
    q.open();
    for (; !q.eof(); q.next()) r.append({q.field(0)->asInteger(), q.field(1)->asString().trimmed()});
    return r;
}

}  // namespace

// The column name is the key that ties a route here to the dialog's own table further down. A new
// route needs its column in PACOTE1 as well, since LeKit puts every name of this list into its
// SELECT.
const QList<RotaKit>& RotasKit()
{
    // The texts are UTF-8 bytes, so the accented ones must be read with QString::fromUtf8; the
    // column names are plain ASCII.
    static const QList<RotaKit> rotas{
        {"AURICULAR", "Auricular", "Auricular"},
        {"INALATORIA", "Inalatória", "Inalatória"},
        {"SUBCUTANEA", "Sub-cutânea", "Sub-Cutânea"},
        {"GASTROSTOMIA", "Gastrotomia", "Gastrostomia"},
        {"OCULAR", "Ocular", "Ocular"},
        {"ORAL", "Oral", "Oral"},
        {"TOPICO", "Tópico", "Tópico"},
        {"IM", "I.M.", "I.M."},
        {"RETAL", "Retal", "Retal"},
        {"VAGINAL", "Vaginal", "Vaginal"},
        {"IV", "E.V.", "E.V."},
        {"SONDAENTERAL", "Sonda Enteral", "Sonda Enteral"},
        {"VULVAR", "Vulvar", "Vulvar"},
        {"SONDAJNASOGASTRICA", "Sonda naso-gástrica", "Sonda Naso-Gástrica"},
        {"NASAL", "Nasal", "Nasal"},
        {"SUBLINGUAL", "Sub-lingual", "Sub-Lingual"},
        {"CAVIDADEORAL", "Cavidade Oral", "Cavidade Oral"},
    };
    return rotas;
}

// Reads one kit and sorts its route flags into three lists. With IV at "S", "E.V." joins the
// marked routes; at "N", the route's button is listed as hidden and "IV" joins colunasNao, which
// ViasDialogo reads; an empty flag does neither.
Kit LeKit(db::Database& fatura, db::Transaction& t, int pacote)
{
    Kit k;
    k.pacote = pacote;
    QStringList colunas{QStringLiteral("NOME"), QStringLiteral("POSOLOGIA"), QStringLiteral("EMERGENCIA"), QStringLiteral("ANTIBIOTICO"),
                        QStringLiteral("OBSERVACAO"), QStringLiteral("SMS")};
    // Column names cannot be parameters, so they are joined into the text; they come only from the
    // fixed list above.
    for (const RotaKit& r : RotasKit()) colunas << QLatin1String(r.coluna);
    db::Query q(&fatura, &t);
    q.setSql(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM PACOTE1 WHERE PACOTE = :PACOTE"));
    q.setParam(QStringLiteral("PACOTE"), pacote);
    q.open();
    // A kit not found still carries its number, with `existe` left unset; ViasDialogo then offers
    // no routes.
    if (q.isEmpty()) return k;
    k.existe = true;
    k.nome = medRegrasTx(q, "NOME");
    k.posologia = medRegrasTx(q, "POSOLOGIA");
    k.emergencia = medRegrasTx(q, "EMERGENCIA");
    k.antibiotico = medRegrasTx(q, "ANTIBIOTICO");
    k.observacao = medRegrasTx(q, "OBSERVACAO");
    k.sms = medRegrasTx(q, "SMS");
    for (const RotaKit& r : RotasKit()) {
        // Only an explicit "N" hides a route button; an empty flag keeps it.
        const QString v = q.fieldByName(QLatin1String(r.coluna))->asString();
        if (v.trimmed() == QLatin1String("S")) k.viasMarcadas << QString::fromUtf8(r.via);
        if (v == QLatin1String("N")) {
            k.botoesOcultos << QString::fromUtf8(r.botao);
            k.colunasNao << QLatin1String(r.coluna);
        }
    }
    return k;
}

// The codes come in the kit's INDICE order, which decides the product that ProdutoParaCCIH settles
// on and the order of the names in AlergiasDoKit. A product listed twice comes back twice.
QList<int> ProdutosDoKit(db::Database& fatura, db::Transaction& t, int pacote)
{
    QList<int> r;
    db::Query q(&fatura, &t);
    q.setSql(QStringLiteral("SELECT CODIGO FROM PACOTE2 WHERE PACOTE = :PACOTE AND CODIGO IS NOT NULL ORDER BY INDICE"));
    q.setParam(QStringLiteral("PACOTE"), pacote);
    q.open();
    for (; !q.eof(); q.next()) r << q.field(0)->asInteger();
    return r;
}

// A fixed list that depends on no kit. "I.V. Bomba Infusão" appears only here, so ViaNoDialogo has
// no match for it and returns it unchanged.
QStringList ViasDialogoPadrao()
{
    static const char* const vias[] = {"Auricular", "Gastrostomia", "Nasal", "I.M.", "I.V.", "I.V. Bomba Infusão",
                                       "Inalatória", "Ocular", "Oral", "Retal", "Sonda Enteral", "Sub-Cutânea",
                                       "Sub-Lingual", "Tópico", "Vaginal", "Vulvar", "Sonda Naso-Gástrica"};
    QStringList r;
    for (const char* v : vias) r << QString::fromUtf8(v);
    return r;
}

namespace {

// The dialog's own route texts and order, which differ from the route buttons'.
const struct {
    // The same columns as RotasKit, in the order the dialog shows them. A column missing here
    // would drop out of ViasDialogo, and ViaNoDialogo would leave its text untranslated.
    const char *coluna, *texto;
} kMedRegrasViasDialogo[] = {{"AURICULAR", "Auriculação"}, {"INALATORIA", "Inalatória"}, {"SUBCUTANEA", "Subcutánea"},
                             {"GASTROSTOMIA", "Gastrostomia"}, {"OCULAR", "Ocular"}, {"SUBLINGUAL", "Sublingual"},
                             {"NASAL", "Nasal"}, {"ORAL", "Oral"}, {"CAVIDADEORAL", "Cavidade oral"},
                             {"TOPICO", "Topico"}, {"IM", "I.M."}, {"RETAL", "Retal"},
                             {"VAGINAL", "Vaginal"}, {"IV", "IV"}, {"SONDAENTERAL", "Sonda enteral"},
                             {"VULVAR", "Vulvar"}, {"SONDAJNASOGASTRICA", "Sonda Nasogastrica"}};

}  // namespace

// Offers each route whose flag is not "N", so a kit with no flags filled in offers them all. A kit
// that was not found gives an empty list.
QStringList ViasDialogo(const Kit& k)
{
    QStringList r;
    if (!k.existe) return r;
    for (const auto& v : kMedRegrasViasDialogo)
        if (!k.colunasNao.contains(QLatin1String(v.coluna))) r << QString::fromUtf8(v.texto);
    return r;
}

// Looks the text up in RotasKit without regard to case, by route text or button text, then crosses
// to the dialog's table by column. "e.v." matches the IV row and gives "IV"; "I.V." matches no row
// and comes back as it was, only trimmed.
QString ViaNoDialogo(const QString& via)
{
    // A route stored by the kit (its VIA text) shown as the dialog names it.
    const QString v = via.trimmed();
    if (v.isEmpty()) return QString();
    for (const RotaKit& r : RotasKit())
        if (v.compare(QString::fromUtf8(r.via), Qt::CaseInsensitive) == 0 || v.compare(QString::fromUtf8(r.botao), Qt::CaseInsensitive) == 0)
            for (const auto& d : kMedRegrasViasDialogo)
                if (qstrcmp(d.coluna, r.coluna) == 0) return QString::fromUtf8(d.texto);
    return v;
}

// Both refusals concern antibiotic kits only. The first also needs the setting
// antibioticoPrescInter to be "N", so an empty setting lets the kit through; the second also needs
// the kit's own EMERGENCIA flag at "S". When both apply, the first text is returned.
QString RecusaKit(const Kit& k, bool intercorrencia, const QString& antibioticoPrescInter, bool emergencia)
{
    const bool antibiotico = k.antibiotico == QLatin1String("S");
    if (intercorrencia && antibiotico && antibioticoPrescInter.trimmed() == QLatin1String("N"))
        return QString::fromUtf8(
            "Não é possivel prescrever um antibiótico em uma prescrição de intercorrência,\r"
            "favor adicionar a prescrição principal do dia do paciente");
    if (emergencia && antibiotico && k.emergencia == QLatin1String("S"))
        return QString::fromUtf8(
            "Não é possivel prescrever este item em uma prescrição de emergência,\r"
            "Bloqueio efetuado pela Farmácia no KIT de Produtos");
    return QString();
}

// "Soro" with quantity 3 gives "3 Soro"; with 0 or 1 it stays "Soro". When the description is
// blank the material name stands in, without the quantity.
QString TextoDiluente(const QString& descricao, int quantidade, const QString& nomeMaterial)
{
    const QString d = descricao.trimmed();
    if (d.isEmpty()) return nomeMaterial.trimmed();
    return quantidade < 2 ? d : QString::number(quantidade) + QLatin1Char(' ') + d;
}

// Takes the first diluent by INDICE, or an empty text when the kit has none. The inner join passes
// over diluents whose code is not in MATMED, which the list in the diluents dialog still shows.
QString DiluenteDoKit(db::Database& fatura, db::Transaction& t, int pacote)
{
    db::Query q(&fatura, &t);
    q.setSql(QStringLiteral("SELECT FIRST 1 P.DESCRICAO, M.A_NOME, P.QUANTIDADE FROM PACOTE_DILUENTE P "
                            "INNER JOIN MATMED M ON (M.CODIGOMM = P.CODIGO) WHERE P.PACOTE = :PACOTE ORDER BY P.INDICE"));
    q.setParam(QStringLiteral("PACOTE"), pacote);
    q.open();
    if (q.isEmpty()) return QString();
    return TextoDiluente(q.field(0)->asString(), q.field(2)->asInteger(), q.field(1)->asString());
}

QString LimpaNomeKit(const QString& nome)
{
    QString r = nome;
    if (r.left(4).toUpper() == QLatin1String("KIT ")) r = r.mid(4);
    if (r.left(7).toUpper() == QLatin1String("KIT DE ")) r = r.mid(7);
    return r;
}

EstoqueProduto LeEstoque(db::Database& estoque, db::Transaction& t, int produto)
{
    EstoqueProduto e;
    db::Query q(&estoque, &t);
    // The balance is the sum over all the product's stock rows. The grouping matters: without it
    // an aggregate would return a row even when nothing matched, and `temLinha` could not tell a
    // product without stock rows from one whose balance is zero.
    q.setSql(QStringLiteral("SELECT P.A_NOME, P.ANTIBIOTICO, SUM(S.SALDO) FROM PRODSTOK S INNER JOIN PRODUTOS P ON (P.NUMERO = S.PRODUTO) "
                            "WHERE S.PRODUTO = :PRODUTO AND P.ATIVO = 'S' GROUP BY P.A_NOME, P.ANTIBIOTICO"));
    q.setParam(QStringLiteral("PRODUTO"), produto);
    q.open();
    if (q.isEmpty()) return e;
    e.temLinha = true;
    e.nome = q.field(0)->asString().trimmed();
    e.antibiotico = q.field(1)->asString().trimmed() == QLatin1String("S");
    e.saldo = q.field(2)->asFloat();
    return e;
}

// Less than one whole unit counts as no stock: a balance of 0.5 is refused, 1 passes.
QString TextoSemSaldo(int produto, const EstoqueProduto& e)
{
    // A product without a stock row (or inactive) passes.
    if (!e.temLinha || e.saldo >= 1) return QString();
    return QStringLiteral("Produto %1 - %2 sem Saldo").arg(produto).arg(e.nome);
}

// Stops at the first product without stock, so the text names only that one even if others are
// short too. An empty list passes.
QString RecusaSaldo(db::Database& estoque, db::Transaction& t, const QList<int>& produtos)
{
    for (int produto : produtos)
        if (const QString r = TextoSemSaldo(produto, LeEstoque(estoque, t, produto)); !r.isEmpty()) return r;
    return QString();
}

// Finds the attendance's latest antibiotic form, by INICIO1, that names the product in one of its
// five medicine slots, then looks for an end date that has run out. No form at all gives the
// request for an initial one.
QString AvisoFichaAntibiotico(db::Database& fatura, db::Transaction& t, int atendimento, int produto, const QDateTime& dataPrescricao)
{
    db::Query q(&fatura, &t);
    q.setSql(QStringLiteral("SELECT FIRST 1 CODIGOMED, CODIGOMED1, CODIGOMED2, CODIGOMED3, CODIGOMED4, FINAL1, FINAL2, FINAL3, FINAL4, FINAL5 "
                            "FROM CCIH WHERE CPS = :CPS AND ((CODIGOMED = :P) OR (CODIGOMED1 = :P) OR (CODIGOMED2 = :P) OR "
                            "(CODIGOMED3 = :P) OR (CODIGOMED4 = :P)) ORDER BY INICIO1 DESC"));
    q.setParam(QStringLiteral("CPS"), atendimento);
    q.setParam(QStringLiteral("P"), produto);
    q.open();
    if (q.isEmpty()) return QString::fromUtf8("Preencher Ficha de Atibiotíco Inicial");
    // Fields 0 to 4 are the medicines and 5 to 9 the end dates, so slot n has its medicine in
    // field n - 1 and its end in field 4 + n. Changing the SELECT's column order breaks this
    // arithmetic.
    const auto med = [&q](int i) { return q.field(i)->value(); };
    // From the fifth slot back to the first; a slot whose medicine goes on
    // in the next slot is not tested on its own.
    for (int slot = 5; slot >= 1; --slot) {
        db::Field* fim = q.field(4 + slot);
        // With the same medicine in slots 1 and 2, slot 1 is skipped and the end of slot 2 counts.
        // Slot 5 has no next slot; the check on `slot` keeps the comparison from running into the
        // FINAL1 column.
        if (slot < 5 && med(slot - 1) == med(slot)) continue;
        if (fim->isNull()) continue;
        // There is one day of grace to the same time: an end on the 10th at 08:00 warns only after
        // the 11th at 08:00.
        if (dataPrescricao > QDateTime(fim->asDateTime().date().addDays(1), fim->asDateTime().time()))
            return QString::fromUtf8("Preencher Ficha Atibiotíco Vencida em %1\r Favor fazer um nova")
                .arg(fim->asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
    }
    return QString();
}

// Returns the product that needs a new infection-control record, or 0 when none does. Products not
// flagged "S" in CCIH are passed over; the first flagged one settles the answer either way.
int ProdutoParaCCIH(db::Database& fatura, db::Transaction& tf, db::Database& estoque, db::Transaction& te, int pacote, int atendimento,
                    const QDate& hoje)
{
    db::Query ccih(&estoque, &te);
    ccih.setSql(QStringLiteral("SELECT CCIH FROM PRODUTOS WHERE NUMERO = :NUMERO AND CCIH IS NOT NULL"));
    for (int produto : ProdutosDoKit(fatura, tf, pacote)) {
        // The same query object serves every product, so it is closed before its parameter changes
        // and it is opened again.
        ccih.close();
        ccih.setParam(QStringLiteral("NUMERO"), produto);
        ccih.open();
        if (ccih.isEmpty() || ccih.field(0)->asString().trimmed() != QLatin1String("S")) continue;
        // Only the first product the committee follows is looked at.
        db::Query a(&fatura, &tf);
        a.setSql(QStringLiteral("SELECT FIRST 1 DATAFINAL FROM CCIH WHERE CODIGOMED = :PRODUTO AND CPS = :CPS ORDER BY INDICE DESC"));
        a.setParam(QStringLiteral("PRODUTO"), produto);
        a.setParam(QStringLiteral("CPS"), atendimento);
        a.open();
        // The record with the highest INDICE counts. An end date of today is still in force; a
        // missing record, an empty end date or one before today asks for the product.
        if (a.isEmpty() || a.field(0)->isNull() || a.field(0)->asDateTime().date() < hoje) return produto;
        return 0;
    }
    return 0;
}

// Crosses the kit's products with the patient's allergies by substance code and returns the names
// to warn about.
QStringList AlergiasDoKit(db::Database& fatura, db::Transaction& tf, db::Database& estoque, db::Transaction& te, int pacote,
                          int paciente)
{
    QStringList r;
    const QSet<int> alergias = medRegrasAlergias(fatura, tf, paciente);
    // Without allergies nothing can match, so the kit and the stock are not read.
    if (alergias.isEmpty()) return r;
    for (int produto : ProdutosDoKit(fatura, tf, pacote))
        for (const auto& s : medRegrasSubstancias(estoque, te, produto))
            if (alergias.contains(s.first) && !r.contains(s.second)) r << s.second;
    return r;
}

QString TextoAlergia(const QString& substancia) { return QString::fromUtf8("Atenção!\rPaciente alérgico a ") + substancia; }

// Packs the two alerts into a short text that IconesDoItem takes apart again: both give "VA", none
// gives an empty text. The letters must stay the same in both methods.
QString Marcas::estado() const
{
    QString r;
    if (altaVigilancia) r += QLatin1Char('V');
    if (alergia) r += QLatin1Char('A');
    return r;
}

// The icons come out as V before A, whatever the order of the letters in the text.
QStringList IconesDoItem(const QString& estado)
{
    QStringList r;
    for (const char* marca : {"V", "A"})
        if (estado.contains(QLatin1String(marca))) r << QLatin1String(marca);
    return r;
}

// Splits codes into lists of at most 512 and rounds each list up to 8, 32, 128 or 512 markers, so
// the statements built from them take only four lengths. Ten codes get 32 markers, :K0 to :K31;
// 600 codes become one list of 512 and one of 88 padded to 128. The padding repeats the first
// code, which changes nothing inside an IN. No codes give no lists.
QList<ListaCodigos> ListasDeCodigos(const QList<int>& codigos)
{
    QList<ListaCodigos> r;
    constexpr qsizetype kMaximo = 512;
    for (qsizetype i = 0; i < codigos.size(); i += kMaximo) {
        ListaCodigos l;
        l.valores = codigos.mid(i, kMaximo);
        qsizetype tamanho = 8;
        while (tamanho < l.valores.size()) tamanho *= 4;
        // Keeps the marker count within the maximum should the two limits stop lining up; with 8
        // times powers of 4 and 512 they meet exactly.
        tamanho = std::min(tamanho, kMaximo);
        QStringList marcas;
        for (qsizetype k = 0; k < tamanho; ++k) marcas << QStringLiteral(":K%1").arg(k);
        l.marcas = marcas.join(QLatin1Char(','));
        while (l.valores.size() < tamanho) l.valores << l.valores.first();
        r << l;
    }
    return r;
}

// Sets one value per marker, K0 onwards. The padding in ListasDeCodigos makes values and markers
// equal in number, so no marker is left unset. The statement must be set before this is called.
void PoeLista(db::Query& q, const ListaCodigos& l)
{
    for (qsizetype k = 0; k < l.valores.size(); ++k) q.setParam(QStringLiteral("K%1").arg(k), l.valores[k]);
}

// The rows have the four columns medLinhaDosKits reads: the kind, the kit, the SMS and a code.
// Each branch fills what it has and leaves the others null, so all branches must keep the same
// columns and types.
QString sqlKitsDaPrescricao()
{
    // The kits come from the prescription's medicine rows on the server (each
    // kit once, even one missing from the kits' table, so that it is not asked
    // again); the allergies are those of the prescription's patient.
    return QStringLiteral(
        "WITH K AS (SELECT DISTINCT A_KITS AS PACOTE FROM NOTAMED2 WHERE A_NOTAMED = :PRESCRICAO AND A_KITS > 0) "
        "SELECT 1, K.PACOTE, P.SMS, CAST(NULL AS INTEGER) FROM K LEFT JOIN PACOTE1 P ON P.PACOTE = K.PACOTE "
        "UNION ALL SELECT 2, I.PACOTE, NULL, I.CODIGO FROM K JOIN PACOTE2 I ON I.PACOTE = K.PACOTE WHERE I.CODIGO IS NOT NULL "
        "UNION ALL SELECT 3, NULL, NULL, A.PRINCIPIO FROM NOTAMED N JOIN CPS1 C ON C.CODIGOCPS = N.CODIGOCPS "
        "JOIN PACIENTEALERGIA A ON A.CODIGOPAC = C.CODIGOPAC WHERE N.A_NOTAMED = :PRESCRICAO AND A.PRINCIPIO IS NOT NULL");
}

// Kind 1 rows carry a product's high-alert flag, kind 2 rows one substance of a product. The
// marker list appears twice under the same names, so PoeLista sets each value once for both.
QString sqlProdutosDosKits(const ListaCodigos& lista)
{
    return QStringLiteral("SELECT 1, NUMERO, ALTAVIGILANCIA, CAST(NULL AS INTEGER) FROM PRODUTOS WHERE NUMERO IN (") + lista.marcas +
           QStringLiteral(") UNION ALL SELECT 2, PRODUTO, NULL, SUB_CODIX FROM PRODUTOSUB WHERE PRODUTO IN (") + lista.marcas + QLatin1Char(')');
}

namespace {

// What the kits hold and the patient's allergies have been read: the
// products' high-alert flags and substances come from the stock, in one
// statement per list of codes, and mark the kits holding them.
void medMarcaProdutos(QHash<int, Marcas>& r, db::Database& estoque, db::Transaction& te, const QHash<int, QList<int>>& produtosDe,
                      const QList<int>& produtos, const QSet<int>& alergias)
{
    // Ends here for kits without products, before the stock database is asked.
    if (produtos.isEmpty()) return;
    QSet<int> alerta, alergico;
    for (const ListaCodigos& lista : ListasDeCodigos(produtos)) {
        db::Query a(&estoque, &te);
        // Without allergies the substances are not needed.
        a.setSql(alergias.isEmpty() ? QStringLiteral("SELECT 1, NUMERO, ALTAVIGILANCIA, CAST(NULL AS INTEGER) FROM PRODUTOS WHERE NUMERO IN (") +
                                          lista.marcas + QLatin1Char(')')
                                    : sqlProdutosDosKits(lista));
        PoeLista(a, lista);
        a.open();
        for (; !a.eof(); a.next()) {
            if (a.field(0)->asInteger() == 1) {
                if (a.field(2)->asString().trimmed() == QLatin1String("S")) alerta.insert(a.field(1)->asInteger());
            } else if (alergias.contains(a.field(3)->asInteger())) {
                alergico.insert(a.field(1)->asInteger());
            }
        }
    }
    // The flags were collected per product, so a product held by several kits is read once and
    // marks each of them. One such product is enough to mark a kit.
    for (auto i = produtosDe.cbegin(); i != produtosDe.cend(); ++i)
        for (int produto : i.value()) {
            if (alerta.contains(produto)) r[i.key()].altaVigilancia = true;
            if (alergico.contains(produto)) r[i.key()].alergia = true;
        }
}

// One row of the kits' statement: 1 a kit and its SMS, 2 a product of a
// kit, 3 an allergy of the patient.
void medLinhaDosKits(db::Query& q, QHash<int, Marcas>& r, QHash<int, QList<int>>& produtosDe, QList<int>& produtos, QSet<int>& alergias)
{
    switch (q.field(0)->asInteger()) {
    case 1: r[q.field(1)->asInteger()].sms = q.field(2)->asString().trimmed(); break;
    case 2: {
        const int produto = q.field(3)->asInteger();
        produtosDe[q.field(1)->asInteger()] << produto;
        // `produtosDe` keeps every kit's own products, while `produtos` holds each code once for
        // the stock query.
        if (!produtos.contains(produto)) produtos << produto;
        break;
    }
    default: alergias.insert(q.field(3)->asInteger()); break;
    }
}

}  // namespace

// Gives marks for a list of kits and one patient. It reads kits, products and allergies together,
// then lets medMarcaProdutos add the two alerts from the stock.
QHash<int, Marcas> MarcasDosKits(db::Database& fatura, db::Transaction& tf, db::Database& estoque, db::Transaction& te,
                                 const QList<int>& pacotes, int paciente)
{
    QHash<int, Marcas> r;
    QList<int> kits;
    for (int p : pacotes)
        if (!r.contains(p)) {
            // The empty entry serves two ends: it drops repeated kits, and it leaves a kit missing
            // from PACOTE1 in the result without marks.
            r.insert(p, Marcas());
            kits << p;
        }
    if (kits.isEmpty()) return r;
    // One read per database: what the kits hold and the patient's
    // allergies here, the products' flags and substances in the stock.
    QHash<int, QList<int>> produtosDe;
    QList<int> produtos;
    QSet<int> alergias;
    // The allergies belong to the patient and not to a list of kits, so they are joined to the
    // first statement only; the PAC parameter exists only there and must not be set on the later
    // ones.
    bool alergiasLidas = false;
    for (const ListaCodigos& lista : ListasDeCodigos(kits)) {
        db::Query q(&fatura, &tf);
        QString sql = QStringLiteral("SELECT 1, PACOTE, SMS, CAST(NULL AS INTEGER) FROM PACOTE1 WHERE PACOTE IN (") + lista.marcas +
                      QStringLiteral(") UNION ALL SELECT 2, PACOTE, NULL, CODIGO FROM PACOTE2 WHERE PACOTE IN (") + lista.marcas +
                      QStringLiteral(") AND CODIGO IS NOT NULL");
        if (!alergiasLidas)
            sql += QStringLiteral(" UNION ALL SELECT 3, NULL, NULL, PRINCIPIO FROM PACIENTEALERGIA WHERE CODIGOPAC = :PAC AND PRINCIPIO IS NOT NULL");
        q.setSql(sql);
        PoeLista(q, lista);
        if (!alergiasLidas) q.setParam(QStringLiteral("PAC"), paciente);
        alergiasLidas = true;
        q.open();
        for (; !q.eof(); q.next()) medLinhaDosKits(q, r, produtosDe, produtos, alergias);
    }
    // Must come after the loop: marking needs the products of all lists and the full set of
    // allergies.
    medMarcaProdutos(r, estoque, te, produtosDe, produtos, alergias);
    return r;
}

// The same marks as MarcasDosKits, but the server finds both the kits and the patient from the
// prescription number. A prescription without kit items gives an empty result.
QHash<int, Marcas> MarcasDaPrescricao(db::Database& fatura, db::Transaction& tf, db::Database& estoque, db::Transaction& te, qint64 prescricao)
{
    QHash<int, Marcas> r;
    QHash<int, QList<int>> produtosDe;
    QList<int> produtos;
    QSet<int> alergias;
    db::Query q(&fatura, &tf);
    q.setSql(sqlKitsDaPrescricao());
    q.setParam(QStringLiteral("PRESCRICAO"), prescricao);
    q.open();
    for (; !q.eof(); q.next()) medLinhaDosKits(q, r, produtosDe, produtos, alergias);
    medMarcaProdutos(r, estoque, te, produtosDe, produtos, alergias);
    return r;
}

// The one-kit case of MarcasDosKits; the entry is there even for an unknown kit, with no marks
// set.
Marcas MarcasDoKit(db::Database& fatura, db::Transaction& tf, db::Database& estoque, db::Transaction& te, int pacote, int paciente)
{
    return MarcasDosKits(fatura, tf, estoque, te, {pacote}, paciente).value(pacote);
}

// The limit is yesterday at midnight: if today is the 10th, a prescription of the 9th at 00:00
// still takes items and one of the 8th at 23:59 does not. An invalid date is not refused.
QString RecusaNovoItem(const QDateTime& dataHoraPrescricao, const QDate& hoje)
{
    if (dataHoraPrescricao.isValid() && dataHoraPrescricao < QDateTime(hoje.addDays(-1), QTime(0, 0)))
        return QString::fromUtf8("Impossivel adicionar item na Prescrição c/ data\ranterior a de hoje. Por favor realize\ruma cópia.");
    return QString();
}

// Each field is checked only when its parameter makes it obligatory, and blanks count as empty.
// With both missing, the posology's text comes first.
QString RecusaGravacaoItem(bool obrigatorioPos, bool obrigatorioVia, const QString& posologia, const QString& via)
{
    if (obrigatorioPos && posologia.trimmed().isEmpty())
        return QString::fromUtf8("Obrigatório Posologia no Item de Medicação. Parametro:\"ObrigatorioPos\"");
    if (obrigatorioVia && via.trimmed().isEmpty())
        return QString::fromUtf8("Obrigatório Via no Item de Medicação. Parametro:\"ObrigatorioVia\"");
    return QString();
}

// Finds another item of the same prescription that holds this kit and is not suspended, the lowest
// SEQUENCIA first, or 0. `exceto` leaves out the item being worked on, which would otherwise find
// itself.
int LinhaAtivaDoKit(db::Database& fatura, db::Transaction& t, int nota, int pacote, int exceto)
{
    db::Query q(&fatura, &t);
    // The null test is needed because in SQL a null SUSPENSO is not "different from 'S'", and
    // items never suspended would be missed.
    q.setSql(QStringLiteral("SELECT FIRST 1 SEQUENCIA FROM NOTAMED2 WHERE A_NOTAMED = :NOTA AND A_KITS = :PACOTE "
                            "AND SEQUENCIA <> :EXCETO AND (SUSPENSO IS NULL OR SUSPENSO <> 'S') ORDER BY SEQUENCIA"));
    q.setParam(QStringLiteral("NOTA"), nota);
    q.setParam(QStringLiteral("PACOTE"), pacote);
    q.setParam(QStringLiteral("EXCETO"), exceto);
    q.open();
    return q.isEmpty() ? 0 : q.field(0)->asInteger();
}

}  // namespace prescricao
