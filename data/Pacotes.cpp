/*
 * Puts the items of a package onto an attendance's account (CPS2, CPS3) or a treatment's lines
 * (Inter3, Inter32). Rows are first read into plain lists: procedures by reference code, by
 * insurer and general, then materials and the insurer's adjustments. Reference codes are
 * translated through the insurer's fee table, the user is asked where the launch asks, and the
 * line helpers append and fill the lines. Each launch works in one TransactionUnit on TransFatura
 * and must reach its store() at the end. A refused line is cancelled alone, unless the launch
 * chose to stop on a refusal.
 */
#include "data/Pacotes.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <optional>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"

namespace pacote {

// Copies the rows out and closes the query before returning, so a caller can store lines while it
// walks the list. Column names are put in upper case, the spelling the lookups use, and two
// columns of one name would overwrite each other, so a statement needs distinct names. It reads in
// TransFatura, the transaction the launches open their unit on.
QList<QVariantMap> linhas(const QStringList& sql, const QVariantMap& parametros)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QList<QVariantMap> r;
    for (q.first(); !q.eof(); q.next()) {
        QVariantMap linha;
        for (int i = 0; i < q.fieldCount(); ++i) linha.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
        r << linha;
    }
    q.close();
    return r;
}

// One PADRAO number can mean different columns: "4" is CBHPM03 for the outpatient kit but AMB99
// for the package, and "7" has a column for the package alone. An unknown or blank number gives an
// empty name, which pacoteTraduz takes as no code. A column added here must also enter the select
// list of pacoteTraduz.
QString colunaReferencia(const QString& padrao, TabelaPadrao tabela)
{
    const QString p = padrao.trimmed();
    if (p == QLatin1String("1")) return QStringLiteral("AMB90");
    if (p == QLatin1String("2")) return QStringLiteral("AMB92");
    if (p == QLatin1String("3")) return QStringLiteral("AMB96");
    if (tabela == TabelaPadrao::KitAmbulatorio) {
        if (p == QLatin1String("4")) return QStringLiteral("CBHPM03");
        if (p == QLatin1String("5") || p == QLatin1String("6")) return QStringLiteral("CBHPM04");
        return {};
    }
    if (p == QLatin1String("4")) return QStringLiteral("AMB99");
    if (p == QLatin1String("5")) return QStringLiteral("CBHPM03");
    if (p == QLatin1String("6")) return QStringLiteral("CBHPM04");
    if (p == QLatin1String("7")) return QStringLiteral("SUS");
    return {};
}

}  // namespace pacote

namespace {

// A null or absent column reads as empty text, and as 0 in pacoteInt, so the optional fields are
// tested with isEmpty() or > 0 and never for null.
QString pacoteTx(const QVariantMap& m, const char* nome) { return m.value(QLatin1String(nome)).toString().trimmed(); }
int pacoteInt(const QVariantMap& m, const char* nome) { return m.value(QLatin1String(nome)).toInt(); }

// One procedure or material row of a package.
struct PacoteItem {
    // Kept as text for both kinds because the question and the refusal message show it; the
    // material launches turn it back into a number.
    QString codigo;           // procedure code, or the material's CODIGOMM as text
    // Such a row has an empty codigo: its insurer code comes from pacoteTraduz, while the question
    // to the user shows this one.
    QString referencia;       // the reference code a PACOTE5 row came with
    int quantidade = 0;
    QString cobrar;
    QString grupo;            // PACOTE3: the service's public-system group
    QString grau;             // PACOTE3: degree of participation
    int unidade = 0;          // PACOTE3: business unit
    int medico = 0;           // PACOTE2: professional
};

// The columns every package row has; the caller adds its own.
PacoteItem pacoteItem(const QString& codigo, const QVariantMap& m)
{
    PacoteItem i;
    i.codigo = codigo;
    i.quantidade = pacoteInt(m, "QUANTIDADE");
    i.cobrar = pacoteTx(m, "COBRAR");
    return i;
}

// The number behind each value is part of the answer key in LancaKitAmbulatorio ("1-0" for the
// first Convenio item, "2-0" for the first Geral one), so no two values may share a number.
enum class PacoteOrigem { Referencia, Convenio, Geral };

// The insurer filters the PACOTE3 rows alone; the other two origins ignore it. The INDICE order is
// kept because it is the order of launch, and where an attendance has no main procedure yet the
// first item taken becomes it.
QList<PacoteItem> pacoteLeProcedimentos(PacoteOrigem origem, int pacote, int convenio)
{
    QList<PacoteItem> r;
    const QVariantMap so{{QStringLiteral("PACOTE"), pacote}};
    switch (origem) {
    case PacoteOrigem::Referencia:
        for (const QVariantMap& m : pacote::linhas({QStringLiteral("SELECT A_CODAMB, QUANTIDADE, COBRAR FROM PACOTE5"),
                                                    QStringLiteral("WHERE PACOTE = :PACOTE ORDER BY INDICE")},
                                                   so)) {
            PacoteItem i = pacoteItem(QString(), m);
            i.referencia = pacoteTx(m, "A_CODAMB");
            r.append(i);
        }
        break;
    case PacoteOrigem::Convenio:
        for (const QVariantMap& m :
             pacote::linhas({QStringLiteral("SELECT P.CODIGOAMB, P.QUANTIDADE, P.COBRAR, P.GRAUPARTICIPACAO, P.UNIDADENEGOCIO, S.GRUPOSUS"),
                             QStringLiteral("FROM PACOTE3 P LEFT JOIN SERVICOS S ON (S.CODIGOSERV = P.CODIGOSERV)"),
                             QStringLiteral("WHERE P.PACOTE = :PACOTE AND P.CONVENIO = :CONVENIO ORDER BY P.INDICE")},
                            {{QStringLiteral("PACOTE"), pacote}, {QStringLiteral("CONVENIO"), convenio}})) {
            // The group comes through a left join, so a row whose service is not found is still
            // launched, with a blank group that the launches then leave out.
            PacoteItem i = pacoteItem(pacoteTx(m, "CODIGOAMB"), m);
            i.grupo = pacoteTx(m, "GRUPOSUS");
            i.grau = pacoteTx(m, "GRAUPARTICIPACAO");
            i.unidade = pacoteInt(m, "UNIDADENEGOCIO");
            r.append(i);
        }
        break;
    case PacoteOrigem::Geral:
        for (const QVariantMap& m : pacote::linhas({QStringLiteral("SELECT CODIGOAMB, QUANTIDADE, COBRAR FROM PACOTE4"),
                                                    QStringLiteral("WHERE PACOTE = :PACOTE ORDER BY INDICE")},
                                                   so))
            r.append(pacoteItem(pacoteTx(m, "CODIGOAMB"), m));
        break;
    }
    return r;
}

// These rows are the same whatever the insurer; its differences are read apart by pacoteLeExtras
// and joined to them by pacoteAjuste.
QList<PacoteItem> pacoteLeMateriais(int pacote)
{
    QList<PacoteItem> r;
    for (const QVariantMap& m : pacote::linhas({QStringLiteral("SELECT CODIGO, QUANTIDADE, COBRAR, A_MEDICOS FROM PACOTE2"),
                                                QStringLiteral("WHERE PACOTE = :PACOTE ORDER BY INDICE")},
                                               {{QStringLiteral("PACOTE"), pacote}})) {
        PacoteItem i = pacoteItem(QString::number(pacoteInt(m, "CODIGO")), m);
        i.medico = pacoteInt(m, "A_MEDICOS");
        r.append(i);
    }
    return r;
}

// The insurer's changes to the package's materials, in reading order.
struct PacoteExtra {
    // A code of 0 marks a row that pacoteAjuste has used up; the loops that launch the remaining
    // extras skip it.
    int codigo = 0;
    int quantidade = 0;
    bool subtrai = false;
};

// A TIPO of "-" subtracts; another value, blank included, adds.
QList<PacoteExtra> pacoteLeExtras(int pacote, int convenio)
{
    QList<PacoteExtra> r;
    for (const QVariantMap& m : pacote::linhas({QStringLiteral("SELECT CODIGOMM, QUANTIDADE, TIPO FROM PACOTEEXTRA"),
                                        QStringLiteral("WHERE PACOTE = :PACOTE AND CONVENIO = :CONVENIO ORDER BY INDICE")},
                                       {{QStringLiteral("PACOTE"), pacote}, {QStringLiteral("CONVENIO"), convenio}}))
        r.append({pacoteInt(m, "CODIGOMM"), pacoteInt(m, "QUANTIDADE"), pacoteTx(m, "TIPO") == QLatin1String("-")});
    return r;
}

// The adjustment the extras make to a material: the first row of the
// material counts; every row of it is used up.
int pacoteAjuste(QList<PacoteExtra>& extras, int codigo)
{
    // Example: with rows +2 and -1 for material 50, the first gives the answer 2 and both are set
    // to 0, so neither comes up again as an extra of its own. A material without a row gets 0. The
    // list is changed, so a launch that repeats the package needs a fresh one for each pass.
    std::optional<int> ajuste;
    for (PacoteExtra& e : extras) {
        if (e.codigo != codigo) continue;
        if (!ajuste) ajuste = e.subtrai ? -e.quantidade : e.quantidade;
        e.codigo = 0;
        e.quantidade = 0;
    }
    return ajuste.value_or(0);
}

// "O" includes without asking; anything else asks.
bool pacoteConfirma(const QString& cobrar, const QString& codigo, ui::MsgKind tipo)
{
    // A blank flag asks too, and an answer other than Yes leaves the item out.
    if (cobrar == QLatin1String("O")) return true;
    return ui::showMessage(tipo, QStringLiteral("Deseja Lançar o item de código ") + codigo + QStringLiteral(" na conta"),
                           ui::Buttons::YesNo) == ui::Answer::Yes;
}

// A flag other than "S", blank and "O" goes onto the line; those leave the
// line's own flag, the one its pricing gave it.
void pacoteCobrar(db::DataSet* ds, const QString& cobrar)
{
    // The launches call this after setting the code, since the flag that pricing gave the line
    // must already be there to be kept or replaced. A flag "N" is written; "S" leaves the line as
    // priced.
    if (!cobrar.isEmpty() && cobrar != QLatin1String("S") && cobrar != QLatin1String("O")) regra::poe(ds, "COBRAR", cobrar);
}

// Runs inside the handlers of a refused line, so its own failure is logged and not raised: raising
// would end a launch meant to go on. A dataset at rest is left alone.
void pacoteCancela(db::DataSet* ds)
{
    try {
        if (ds->active() && ds->state() != db::State::Browse) ds->cancel();
    } catch (...) {
        os::logSwallowed("pacote cancela linha");
    }
}

void pacoteNaoIncluido(const QString& prefixo, const QString& codigo)
{
    ui::error(prefixo + codigo + QStringLiteral(" não incluido") + QStringLiteral("\r") + QStringLiteral("Favor Verificar"));
}

// The insurer row the translation reads.
struct PacoteConvenio {
    int codigo = 0;
    int tabhon = 0;
    QString nome;
    QString grupo;
};

// An insurer that is not found comes back with its number, table 0 and blank texts, so the launch
// goes on and pacoteTraduz warns if no fee table has the number 0.
PacoteConvenio pacoteConvenio(int convenio)
{
    const QList<QVariantMap> r = pacote::linhas({QStringLiteral("SELECT CONVENIO, TABHON, A_NOME, FROMCONVENIO FROM CONVENIO WHERE CONVENIO = :C")},
                                        {{QStringLiteral("C"), convenio}});
    if (r.isEmpty()) return {convenio, 0, {}, {}};
    return {convenio, pacoteInt(r[0], "TABHON"), pacoteTx(r[0], "A_NOME"), pacoteTx(r[0], "FROMCONVENIO")};
}

// The insurer's code of a reference code; empty (after the warning, when
// one applies) when there is none.
QString pacoteTraduz(const QString& referencia, int pacote, const PacoteConvenio& conv, pacote::TabelaPadrao tabela,
                     bool referenciaNaMensagem)
{
    // The reference is itself a CBHPM04 code: the row that carries it holds the same procedure's
    // code in the other tables. With PADRAO "2" the answer is that row's AMB92. The row is looked
    // up before the fee table, so a reference that is not found is the one warned about when both
    // are.
    const QList<QVariantMap> rel = pacote::linhas({QStringLiteral("SELECT FIRST 1 AMB90, AMB92, AMB96, AMB99, CBHPM03, CBHPM04, SUS FROM TABHONREL"),
                                           QStringLiteral("WHERE CBHPM04 = :REF")},
                                          {{QStringLiteral("REF"), referencia}});
    if (rel.isEmpty()) {
        ui::warning(QStringLiteral("Não existe Ref. com esse Codigo na Tabela Pacote5.\r") +
                    (referenciaNaMensagem ? referencia + QStringLiteral("\r") : QString()) +
                    QStringLiteral("Favor comunicar ao CPD. Pacote:") + QString::number(pacote));
        return {};
    }
    const QList<QVariantMap> tab =
        pacote::linhas({QStringLiteral("SELECT PADRAO FROM TABELAHON WHERE NUMERO = :N")}, {{QStringLiteral("N"), conv.tabhon}});
    if (tab.isEmpty()) {
        ui::warning(QStringLiteral("Não encontrei tabela de Honorários para o convênio\r") + conv.nome + QStringLiteral("\r") +
                    QStringLiteral("Favor comunicar ao Faturamento. Tabela:") + QString::number(conv.tabhon));
        return {};
    }
    const QString coluna = pacote::colunaReferencia(pacoteTx(tab[0], "PADRAO"), tabela);
    // No column for the table, or a blank one in the row below, gives an empty code without a
    // warning; the callers leave such an item out.
    if (coluna.isEmpty()) return {};
    return rel[0].value(coluna).toString().trimmed();
}

// Off when there is no configuration file, no entry, a blank or "0"; another text, "N" included,
// turns it on. The launches then store procedures and leave the materials out.
bool pacoteSomenteProcedimento()
{
    const QString v = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("pacote"), QStringLiteral("somenteprocedimento"),
                                                                             QStringLiteral("0"))
                                          : QStringLiteral("0");
    return v.trimmed() != QLatin1String("0") && !v.trimmed().isEmpty();
}

void pacoteAvisoSomenteProcedimento()
{
    ui::warning(QStringLiteral("O pacote tem Mat/Med porém não é permitido\ro lançamento pelo Sistema de Faturamento\r"
                               "Arquivo Config.ini, chave [pacote], parametro somenteprocedimento"));
}

// Lines are dated at midnight, and an invalid date becomes today.
QDateTime pacoteDia(const QDate& d) { return QDateTime(d.isValid() ? d : QDate::currentDate(), QTime(0, 0)); }

void pacoteAbre(db::Query* ds)
{
    // Opening only when closed keeps the current row and a line being typed.
    if (!ds->active()) ds->open();
}

// A detached dataset's grids are repainted once, at the end, whatever happens.
class PacoteSemTela {
public:
    // Keeps plain pointers and owns none of them: the datasets must outlive this object.
    explicit PacoteSemTela(QList<db::Query*> ds) : m_ds(std::move(ds))
    {
        for (db::Query* q : m_ds) q->disableControls();
    }
    ~PacoteSemTela()
    {
        for (db::Query* q : m_ds) q->enableControls();
    }
    // A copy would turn the controls on a second time from its own destructor, so copying is ruled
    // out.
    PacoteSemTela(const PacoteSemTela&) = delete;
    PacoteSemTela& operator=(const PacoteSemTela&) = delete;

private:
    QList<db::Query*> m_ds;
};

// The question asked for an item is asked once per launch, however many kits.
class PacoteDecisoes {
public:
    // The key stands for the item's place in its list, not for its code, so two rows with one code
    // are asked apart. With three passes and one Yes the item is launched three times; a No is
    // remembered in the same way.
    bool inclui(const QString& chave, const QString& cobrar, const QString& codigo, ui::MsgKind tipo)
    {
        auto it = m_respostas.find(chave);
        if (it != m_respostas.end()) return *it;
        const bool sim = pacoteConfirma(cobrar, codigo, tipo);
        m_respostas.insert(chave, sim);
        return sim;
    }

private:
    QHash<QString, bool> m_respostas;
};

// ---------------------------------------------------------------- the dialog's inclusion

void pacoteCondensa(TDados& d)
{
    // Joins the pending line to a line of the same code already on the account. It must run after
    // the code and the quantity are set, as it reads both from the line. With no stored line of
    // that code, the pending one stays as it is.
    db::DataSet* it = DadosConta()->CPS2;
    if (it->state() != db::State::Insert) return;
    const QString codigo = regra::tx(it, "CODIGOAMB").trimmed();
    const QList<QVariantMap> achou =
        pacote::linhas({QStringLiteral("SELECT FIRST 1 INDICE FROM CPS2 WHERE CODIGOCPS2 = :CPS AND CODIGOAMB = :COD")},
               {{QStringLiteral("CPS"), regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS")}, {QStringLiteral("COD"), codigo}});
    if (achou.isEmpty()) return;
    QString nome = regra::tx(it, "NOMEPROCEDIMENTO").trimmed();
    // The name shown in the question falls back from the line to the service and then to the code
    // itself.
    if (nome.isEmpty()) {
        const QList<QVariantMap> s = pacote::linhas({QStringLiteral("SELECT A_NOME FROM SERVICOS WHERE CODIGOSERV = :S")},
                                            {{QStringLiteral("S"), regra::inteiro(it, "CODIGOSERV")}});
        nome = s.isEmpty() ? codigo : pacoteTx(s[0], "A_NOME");
    }
    const bool denovo = ui::showMessage(ui::MsgKind::Warning,
                                        QStringLiteral("Procedimento ") + nome + QStringLiteral(" já está na conta?") +
                                            QStringLiteral("\r") + QStringLiteral("Deseja lançar novamente?"),
                                        ui::Buttons::YesNo) == ui::Answer::Yes;
    // Read before the cancel, which throws the pending line away with its quantity.
    const double quantidade = regra::num(it, "QUANTIDADE");
    it->cancel();
    if (!denovo) return;
    // One line per code: the first line of the code takes the quantity.
    if (!it->locate(QStringLiteral("CODIGOAMB"), {codigo})) return;
    it->edit();
    // Example: 2 on the account and 3 on the cancelled line give 5. The edit is left pending, as a
    // new line would be, for the caller to store.
    regra::poe(it, "QUANTIDADE", regra::num(it, "QUANTIDADE") + quantidade);
}

void pacoteProcedimentoDialogo(TDados& d, const pacote::Inclusao& inc, const PacoteItem& item, const QString& codigo,
                               PacoteOrigem origem, bool laboratorio)
{
    // Only an item the user takes can become the main procedure.
    if (!pacoteConfirma(item.cobrar, origem == PacoteOrigem::Referencia ? item.referencia : codigo, ui::MsgKind::Confirmation))
        return;
    // The line is left pending here, without a post, so that pacoteCondensa can still withdraw it;
    // IncluiItensPacote stores the last one itself.
    db::DataSet* it = DadosConta()->CPS2;
    try {
        // Fills the attendance's main procedure if it is blank. It comes before the append because
        // it may store the attendance, and the new line must not be pending by then.
        pacote::atualizacps1vazio(origem == PacoteOrigem::Convenio ? item.grupo : QString(), codigo);
        pacoteAbre(it);
        it->append();
        regra::poe(it, "DATA", pacoteDia(inc.data));
        if (origem == PacoteOrigem::Convenio && !item.grupo.isEmpty()) regra::poe(it, "GRUPOSUS", item.grupo);
        regra::poe(it, "CODIGOAMB", codigo);
        // An item of 2 in a package launched 3 times makes one line of 6, where the kits make one
        // line for each pass.
        regra::poe(it, "QUANTIDADE", item.quantidade * inc.quantidade);
        // The doctor of the launch fills the line only if the line got none of its own while the
        // code was set.
        if (regra::nulo(it, "A_MEDICOS") || regra::inteiro(it, "A_MEDICOS") == 0) regra::poe(it, "A_MEDICOS", inc.medico);
        pacoteCobrar(it, item.cobrar);
        if (origem == PacoteOrigem::Convenio) {
            if (!item.grau.isEmpty()) regra::poe(it, "GRAUPARTICIPACAO", item.grau);
            // Within a laboratory package this applies to the insurer's rows alone, not to the
            // reference or general ones.
            if (laboratorio) regra::poe(it, "ESPECIALIDADE", QStringLiteral("14"));
        }
        // Last, because it needs the finished line and may cancel it.
        if (inc.condensa) pacoteCondensa(d);
    } catch (...) {
        // The failure ends with this item: the code is named, its line dropped, and the caller's
        // loop moves to the next one.
        pacoteNaoIncluido(QStringLiteral("Codigo "), codigo);
        pacoteCancela(it);
    }
}

// A package row's flag goes through pacoteCobrar; an insurer's extra is
// stored charged ("S") whatever its pricing said.
void pacoteMaterial(TDados& d, const QDate& data, const QString& codigo, int quantidade, const QString& cobrar, int medico,
                    const QString& prefixoErro, bool extra = false)
{
    // Unlike a procedure of the dialog, a material is stored at once, so a refusal is known while
    // its code can still be named.
    db::DataSet* it = DadosConta()->CPS3;
    try {
        pacoteAbre(it);
        it->append();
        regra::poe(it, "DATA", pacoteDia(data));
        regra::poe(it, "CODIGOMM", codigo.toInt());
        regra::poe(it, "QUANTIDADE", quantidade);
        // A professional of 0 leaves the one the line already has.
        if (medico > 0) regra::poe(it, "A_MEDICOS", medico);
        if (extra)
            regra::poe(it, "COBRAR", QStringLiteral("S"));
        else
            pacoteCobrar(it, cobrar);
        it->post();
    } catch (...) {
        pacoteNaoIncluido(prefixoErro, codigo);
        pacoteCancela(it);
    }
}

void pacotePosicionaConvenio(TDados& d, int convenio)
{
    // Puts the shared insurer dataset on the attendance's insurer before lines are made, and moves
    // it only when it stands on another row.
    pacoteAbre(DadosConvenios()->Convenio);
    if (regra::inteiro(DadosConvenios()->Convenio, "CONVENIO") != convenio) DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
}

// ---------------------------------------------------------------- the outpatient kit

void pacoteProcedimentoKit(TDados& d, const pacote::Kit& kit, const PacoteItem& item, const QString& codigo, PacoteOrigem origem,
                           bool grupoSUS)
{
    // Makes one line per call, so a kit launched 3 times gives 3 lines. Filling a blank main
    // procedure goes through the kit's own save, not through atualizacps1vazio, because the
    // attendance may still be unsaved.
    db::DataSet* c = DadosAtendimento()->CPS1;
    db::DataSet* it = DadosConta()->CPS2;
    try {
        pacoteAbre(it);
        // True for the first item at most: once PRINCIPAL is filled, the following items take the
        // plain append.
        if (c->state() != db::State::Browse && regra::tx(c, "PRINCIPAL").trimmed().isEmpty()) {
            // The first procedure of an attendance being typed is its main
            // procedure; the save stores it and makes its first line.
            regra::poe(c, "PRINCIPAL", codigo);
            if (kit.grava) kit.grava();
            // The save may have closed the lines, so they are opened again. If it already made the
            // first line, that one is edited; an append would put the procedure on the account
            // twice.
            pacoteAbre(it);
            if (it->isEmpty())
                it->append();
            else
                it->edit();
        } else {
            it->append();
        }
        // The group of the row counts only when the insurer's FROMCONVENIO is "10", which the
        // caller has worked out.
        if (origem == PacoteOrigem::Convenio && grupoSUS && !item.grupo.isEmpty()) regra::poe(it, "GRUPOSUS", item.grupo);
        regra::poe(it, "CODIGOAMB", codigo);
        regra::poe(it, "QUANTIDADE", item.quantidade);
        if (origem == PacoteOrigem::Convenio && item.unidade > 0) regra::poe(it, "UNIDADENEGOCIO", item.unidade);
        // A general item takes the kit's professional even over one the line already has; the
        // other origins take it only when the line has none. With no professional in the kit, the
        // attendance's MEDRESP stands in.
        const bool semMedico = regra::nulo(it, "A_MEDICOS") || regra::inteiro(it, "A_MEDICOS") == 0;
        if (origem == PacoteOrigem::Geral || semMedico)
            regra::poe(it, "A_MEDICOS", kit.medico.trimmed().isEmpty() ? regra::inteiro(c, "MEDRESP") : kit.medico.trimmed().toInt());
        // Written after the item's own unit, so the kit's unit wins: item 3 and kit 5 give 5.
        if (kit.temUnidade) regra::poe(it, "UNIDADENEGOCIO", kit.unidade);
        pacoteCobrar(it, item.cobrar);
        it->post();
    } catch (...) {
        pacoteNaoIncluido(QStringLiteral("Codigo "), codigo);
        pacoteCancela(it);
    }
}

// ---------------------------------------------------------------- the treatment's kit

// How a launch takes a line its rules refuse.
enum class PacoteRecusa {
    Cala,        // the line cancelled, nothing said, the launch goes on
    Segue,       // the code named, the line cancelled, the launch goes on
    Interrompe,  // the code named, the line cancelled, the launch stops (db::Abort)
};

// Called from the handler of a refused line. The line is cancelled before the abort, because the
// abort raises and nothing after it would run.
void pacoteRecusou(db::DataSet* it, const QString& prefixo, const QString& codigo, PacoteRecusa recusa)
{
    if (recusa != PacoteRecusa::Cala) pacoteNaoIncluido(prefixo, codigo);
    pacoteCancela(it);
    if (recusa == PacoteRecusa::Interrompe) db::abort();
}

// `comData`: the line dated on the launch day; else the date and hour a new line gets.
void pacoteLinhaTratamento(TDados& d, const pacote::Kit& kit, const QString& codigo, int quantidade, bool medicoSeVazio,
                           PacoteRecusa recusa = PacoteRecusa::Segue, bool comData = true)
{
    // Works on the treatment the caller has already located and on lines it has already opened.
    // medicoSeVazio decides about the professional: true, the kit's one fills a gap only; false,
    // it replaces the one the line got. With none in the kit, a line that has one keeps it.
    db::DataSet* it = DadosInternacao()->Inter3;
    try {
        it->append();
        // Without this the line keeps the date and hour that the append gave it.
        if (comData) regra::poe(it, "A_DATA", pacoteDia(kit.data));
        regra::poe(it, "CODIGOAMB", codigo);
        regra::poe(it, "QUANTIDADE", quantidade);
        const bool semMedico = regra::nulo(it, "A_MEDICOS") || regra::inteiro(it, "A_MEDICOS") == 0;
        if (!kit.medico.trimmed().isEmpty() && (!medicoSeVazio || semMedico))
            regra::poe(it, "A_MEDICOS", kit.medico.trimmed().toInt());
        else if (semMedico)
            // A line needs its professional: the attendance's, when the lookup gave none.
            regra::poe(it, "A_MEDICOS", regra::inteiro(DadosAtendimento()->CPS1, "MEDRESP"));
        it->post();
    } catch (...) {
        // With Interrompe this raises out of the handler and through the caller's loops, so the
        // caller's store() is not reached.
        pacoteRecusou(it, QStringLiteral("Codigo "), codigo, recusa);
    }
}

// A kit's material into the treatment's mat/med lines, dated on the launch
// day; the kit row's flag as it is, or by the flag rule (pacoteCobrar).
void pacoteMaterialTratamento(const pacote::Kit& kit, const PacoteItem& m, PacoteRecusa recusa, bool regraCobrar)
{
    // With regraCobrar false the row's flag is copied literally, so even "S" or "O" replaces what
    // the line had; with true those two leave the line alone. A blank flag changes nothing in
    // either case.
    db::DataSet* it = DadosInternacao()->Inter32;
    try {
        it->append();
        regra::poe(it, "A_DATA", pacoteDia(kit.data));
        regra::poe(it, "CODIGOMM", m.codigo.toInt());
        regra::poe(it, "QUANTIDADE", m.quantidade);
        if (regraCobrar)
            pacoteCobrar(it, m.cobrar);
        else if (!m.cobrar.isEmpty())
            regra::poe(it, "COBRAR", m.cobrar);
        if (kit.temUnidade) regra::poe(it, "UNIDADENEGOCIO", kit.unidade);
        // A kit without a professional leaves the line's own, with no fallback to the attendance's
        // as the procedures have.
        if (!kit.medico.trimmed().isEmpty()) regra::poe(it, "A_MEDICOS", kit.medico.trimmed().toInt());
        it->post();
    } catch (...) {
        pacoteRecusou(it, QStringLiteral("Codigo Mat/Med: "), m.codigo, recusa);
    }
}

}  // namespace

namespace pacote {

// Acts once per attendance: after PRINCIPAL is filled, later calls return at the first test. An
// attendance at rest is put in edit, and the post also stores whatever else was being typed in it.
// DefinePrincipalVazio is the variant that stores nothing.
void atualizacps1vazio(const QString& grupo, const QString& codigo)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty() || !regra::tx(c, "PRINCIPAL").trimmed().isEmpty()) return;
    if (c->state() == db::State::Browse) c->edit();
    if (!grupo.trimmed().isEmpty()) regra::poe(c, "GRUPOSUS", grupo.trimmed());
    regra::poe(c, "PRINCIPAL", codigo);
    c->post();
}

// The dialog's launch. Procedures go in by origin (reference, insurer, general), then the
// materials, then what the insurer adds. The order matters for an attendance without a main
// procedure, since the first item accepted becomes it.
void IncluiItensPacote(const Inclusao& inc)
{
    // Quantity, doctor and package must be above 0: the quantity multiplies the items, so 0 would
    // make empty lines.
    if (inc.quantidade <= 0 || inc.medico <= 0 || inc.pacote <= 0) {
        ui::warning(QStringLiteral("Pacote não incluido\rFavor Completar os Dados"));
        return;
    }
    TDados& d = *Dados();
    const QList<QVariantMap> cab = pacote::linhas({QStringLiteral("SELECT PACOTE, GRUPO FROM PACOTE1 WHERE PACOTE = :P")},
                                          {{QStringLiteral("P"), inc.pacote}});
    if (cab.isEmpty()) return;
    const bool laboratorio = pacoteTx(cab[0], "GRUPO") == QStringLiteral("Laboratório");
    const int convenio = regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO");
    pacotePosicionaConvenio(d, convenio);
    const PacoteConvenio conv = pacoteConvenio(convenio);

    // Opened after the checks and lookups above, so their early returns leave no unit begun.
    db::TransactionUnit unidade(SGBD()->TransFatura);
    // An item whose reference has no code for this insurer is skipped before the user is asked
    // about it.
    for (const PacoteItem& item : pacoteLeProcedimentos(PacoteOrigem::Referencia, inc.pacote, convenio)) {
        const QString codigo = pacoteTraduz(item.referencia, inc.pacote, conv, TabelaPadrao::Pacote, false);
        if (!codigo.isEmpty()) pacoteProcedimentoDialogo(d, inc, item, codigo, PacoteOrigem::Referencia, laboratorio);
    }
    for (const PacoteItem& item : pacoteLeProcedimentos(PacoteOrigem::Convenio, inc.pacote, convenio))
        pacoteProcedimentoDialogo(d, inc, item, item.codigo, PacoteOrigem::Convenio, laboratorio);
    for (const PacoteItem& item : pacoteLeProcedimentos(PacoteOrigem::Geral, inc.pacote, convenio))
        pacoteProcedimentoDialogo(d, inc, item, item.codigo, PacoteOrigem::Geral, laboratorio);
    // The last procedure line is stored before the materials: a material's
    // post reads the attendance again, which would drop a line left pending.
    if (DadosConta()->CPS2->active() && DadosConta()->CPS2->state() != db::State::Browse) {
        try {
            DadosConta()->CPS2->post();
        } catch (...) {
            // The code is read from the line before the cancel below drops it.
            pacoteNaoIncluido(QStringLiteral("Codigo "), regra::tx(DadosConta()->CPS2, "CODIGOAMB").trimmed());
            pacoteCancela(DadosConta()->CPS2);
        }
    }

    const QList<PacoteItem> materiais = pacoteLeMateriais(inc.pacote);
    if (pacoteSomenteProcedimento()) {
        if (!materiais.isEmpty()) pacoteAvisoSomenteProcedimento();
    } else {
        // One list serves the whole launch, because the package is launched once with multiplied
        // quantities. What the loop leaves in it feeds the extras below.
        QList<PacoteExtra> extras = pacoteLeExtras(inc.pacote, convenio);
        for (const PacoteItem& m : materiais) {
            if (!pacoteConfirma(m.cobrar, m.codigo, ui::MsgKind::Confirmation)) continue;
            // Example: 3 in the package with an extra of +1 make 4, and launched 2 times 8 are
            // stored. With an extra of -3 the total is 0 and no line is made.
            const int total = m.quantidade + pacoteAjuste(extras, m.codigo.toInt());
            if (total > 0)
                pacoteMaterial(d, inc.data, m.codigo, inc.quantidade * total, m.cobrar, 0, QStringLiteral("Codigo Mat/Med "));
        }
        // What the insurer adds beyond the package, as stored.
        for (const PacoteExtra& e : extras)
            if (e.codigo != 0)
                pacoteMaterial(d, inc.data, QString::number(e.codigo), e.quantidade, QString(), 0,
                               QStringLiteral("Codigo Mat/Med "), true);
    }
    // Refused lines do not prevent this: the lines that went in are stored together.
    unidade.store();
}

// The outpatient kit. Each list is launched pass by pass, so items A and B twice give A, B, A, B
// as separate lines. The answers are kept in one PacoteDecisoes, so the user is asked on the first
// pass only.
void LancaKitAmbulatorio(const Kit& kit)
{
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    const int convenio = regra::inteiro(c, "CONVENIO");
    pacotePosicionaConvenio(d, convenio);
    const PacoteConvenio conv = pacoteConvenio(convenio);
    const bool grupoSUS = conv.grupo == QLatin1String("10");
    // A count of 0 or less still launches the kit once.
    const int vezes = qMax(1, kit.vezes);
    PacoteDecisoes decisoes;

    db::TransactionUnit unidade(SGBD()->TransFatura);
    // Each item K times, the reference procedures included.
    const QList<PacoteItem> referencia = pacoteLeProcedimentos(PacoteOrigem::Referencia, kit.pacote, convenio);
    // Translated once, before the passes, so the warning about a missing reference does not come
    // back on each pass. The list runs parallel to referencia, with an empty text for an item that
    // has no code.
    QStringList traduzidos;
    for (const PacoteItem& item : referencia)
        traduzidos << pacoteTraduz(item.referencia, kit.pacote, conv, TabelaPadrao::KitAmbulatorio, false);
    for (int k = 0; k < vezes; ++k)
        for (int i = 0; i < referencia.size(); ++i)
            if (!traduzidos[i].isEmpty() &&
                decisoes.inclui(QStringLiteral("R%1").arg(i), referencia[i].cobrar, referencia[i].referencia, ui::MsgKind::Information))
                pacoteProcedimentoKit(d, kit, referencia[i], traduzidos[i], PacoteOrigem::Referencia, grupoSUS);
    for (const PacoteOrigem origem : {PacoteOrigem::Convenio, PacoteOrigem::Geral}) {
        const QList<PacoteItem> itens = pacoteLeProcedimentos(origem, kit.pacote, convenio);
        for (int k = 0; k < vezes; ++k)
            for (int i = 0; i < itens.size(); ++i)
                if (decisoes.inclui(QStringLiteral("%1-%2").arg(static_cast<int>(origem)).arg(i), itens[i].cobrar, itens[i].codigo,
                                    ui::MsgKind::Information))
                    pacoteProcedimentoKit(d, kit, itens[i], itens[i].codigo, origem, grupoSUS);
    }
    const QList<PacoteItem> materiais = pacoteLeMateriais(kit.pacote);
    if (pacoteSomenteProcedimento()) {
        if (!materiais.isEmpty()) pacoteAvisoSomenteProcedimento();
    } else {
        for (int k = 0; k < vezes; ++k) {
            // Read again for each pass because pacoteAjuste uses the rows up: a material of 4 with
            // an extra of -1 must give 3 on the second pass as well, not 4.
            QList<PacoteExtra> extras = pacoteLeExtras(kit.pacote, convenio);
            for (int i = 0; i < materiais.size(); ++i) {
                const PacoteItem& m = materiais[i];
                if (!decisoes.inclui(QStringLiteral("M%1").arg(i), m.cobrar, m.codigo, ui::MsgKind::Information)) continue;
                // A total of 0 or less makes no line.
                const int total = m.quantidade + pacoteAjuste(extras, m.codigo.toInt());
                if (total > 0) pacoteMaterial(d, kit.data, m.codigo, total, m.cobrar, m.medico, QStringLiteral("Codigo Mat/Med: "));
            }
        }
    }
    unidade.store();
}

// The treatment's kit. Order differs from the account's launches: materials, then the insurer's
// and the general procedures, then the translated reference ones. Only the last group is asked
// about. False means the treatment was not found and nothing was launched.
bool LancaKitTratamento(double inter2no, const Kit& kit)
{
    TDados& d = *Dados();
    db::DataSet* parte = DadosInternacao()->Inter2;
    pacoteAbre(parte);
    // The lines are opened after the treatment is found, as they are the lines of that treatment.
    if (!parte->locate(QStringLiteral("INTER2NO"), {inter2no})) return false;
    pacoteAbre(DadosInternacao()->Inter3);
    pacoteAbre(DadosInternacao()->Inter32);
    // The insurer is the treatment's own, not the attendance's, and may differ from it.
    const int convenio = regra::inteiro(parte, "CONVENIO");
    const PacoteConvenio conv = pacoteConvenio(convenio);
    const int vezes = qMax(1, kit.vezes);
    PacoteDecisoes decisoes;
    // Declared before the unit, so it is destroyed after it: the grids come back once the unit has
    // ended.
    PacoteSemTela semTela({DadosInternacao()->Inter3, DadosInternacao()->Inter32});

    db::TransactionUnit unidade(SGBD()->TransFatura);
    // Materials first: no question, no extras, the kit row's flag as it is.
    const QList<PacoteItem> materiais = pacoteLeMateriais(kit.pacote);
    // Cala: a refused material is dropped without a word and the next one is tried.
    for (int k = 0; k < vezes; ++k)
        for (const PacoteItem& m : materiais) pacoteMaterialTratamento(kit, m, PacoteRecusa::Cala, false);
    for (const PacoteOrigem origem : {PacoteOrigem::Convenio, PacoteOrigem::Geral}) {
        const QList<PacoteItem> itens = pacoteLeProcedimentos(origem, kit.pacote, convenio);
        // The insurer's rows keep a professional the line already got; for the general ones the
        // kit's professional replaces it.
        for (int k = 0; k < vezes; ++k)
            for (const PacoteItem& item : itens)
                pacoteLinhaTratamento(d, kit, item.codigo, item.quantidade, origem == PacoteOrigem::Convenio);
    }
    const QList<PacoteItem> referencia = pacoteLeProcedimentos(PacoteOrigem::Referencia, kit.pacote, convenio);
    QStringList traduzidos;
    // Translated before the passes, so each warning appears once; here the warning also names the
    // reference.
    for (const PacoteItem& item : referencia) traduzidos << pacoteTraduz(item.referencia, kit.pacote, conv, TabelaPadrao::Pacote, true);
    for (int k = 0; k < vezes; ++k)
        for (int i = 0; i < referencia.size(); ++i)
            if (!traduzidos[i].isEmpty() &&
                decisoes.inclui(QStringLiteral("R%1").arg(i), referencia[i].cobrar, referencia[i].referencia, ui::MsgKind::Confirmation))
                pacoteLinhaTratamento(d, kit, traduzidos[i], referencia[i].quantidade, true);
    unidade.store();
    return true;
}

// Launches materials, insurer procedures and general procedures onto a treatment without asking
// about an item. The package's reference rows are not read. A refused material or general
// procedure raises out of here, so the caller sees an exception and not false.
bool LancaKitBoletim(double inter2no, const Kit& kit)
{
    // A count of 0 launches nothing here, where LancaKitTratamento would take it as 1.
    if (kit.pacote <= 0 || kit.vezes <= 0) return false;
    TDados& d = *Dados();
    db::DataSet* parte = DadosInternacao()->Inter2;
    pacoteAbre(parte);
    if (!parte->locate(QStringLiteral("INTER2NO"), {inter2no})) return false;
    pacoteAbre(DadosInternacao()->Inter3);
    pacoteAbre(DadosInternacao()->Inter32);
    const int convenio = regra::inteiro(parte, "CONVENIO");
    // Destroyed after the unit even when an abort passes through, so the grids are turned on again
    // in that case too.
    PacoteSemTela semTela({DadosInternacao()->Inter3, DadosInternacao()->Inter32});

    // One unit of work: a refusal that stops the launch leaves nothing of it.
    db::TransactionUnit unidade(SGBD()->TransFatura);
    const QList<PacoteItem> materiais = pacoteLeMateriais(kit.pacote);
    // The flag rule applies to these materials: "S" and "O" leave the line's own flag.
    for (int k = 0; k < kit.vezes; ++k)
        for (const PacoteItem& m : materiais) pacoteMaterialTratamento(kit, m, PacoteRecusa::Interrompe, true);
    // The procedures of the treatment's insurer: a refused one is named and left out.
    const QList<PacoteItem> doConvenio = pacoteLeProcedimentos(PacoteOrigem::Convenio, kit.pacote, convenio);
    for (int k = 0; k < kit.vezes; ++k)
        for (const PacoteItem& item : doConvenio) pacoteLinhaTratamento(d, kit, item.codigo, item.quantidade, false, PacoteRecusa::Segue, false);
    const QList<PacoteItem> gerais = pacoteLeProcedimentos(PacoteOrigem::Geral, kit.pacote, convenio);
    // The kit's professional replaces the line's own, and the line keeps the date it was given on
    // the append.
    for (int k = 0; k < kit.vezes; ++k)
        for (const PacoteItem& item : gerais) pacoteLinhaTratamento(d, kit, item.codigo, item.quantidade, false, PacoteRecusa::Interrompe, false);
    unidade.store();
    return true;
}

// Launches onto the account of the attendance now open. The package's reference rows are not read,
// and a refused item is named and left out. False means there was nothing to launch or no
// attendance to launch it on.
bool LancaKitBoletimSUS(const Kit& kit)
{
    if (kit.pacote <= 0 || kit.vezes <= 0) return false;
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return false;
    const int convenio = regra::inteiro(c, "CONVENIO");
    pacotePosicionaConvenio(d, convenio);
    // Worked out once for the launch; without it the rows' groups are ignored.
    const bool grupoSUS = pacoteConvenio(convenio).grupo == QLatin1String("10");
    const int responsavel = regra::inteiro(c, "MEDRESP");

    db::TransactionUnit unidade(SGBD()->TransFatura);
    // Takes the item's own code, as neither origin used here needs a translation. It catches its
    // own failures, so one refused item does not end the loops below.
    const auto procedimento = [&](const PacoteItem& item, PacoteOrigem origem) {
        db::DataSet* it = DadosConta()->CPS2;
        try {
            // An attendance being typed without its main procedure takes the
            // first one; the item still gets its own new line.
            DefinePrincipalVazio(item.codigo);
            pacoteAbre(it);
            it->append();
            if (origem == PacoteOrigem::Convenio && grupoSUS && !item.grupo.isEmpty()) regra::poe(it, "GRUPOSUS", item.grupo);
            regra::poe(it, "CODIGOAMB", item.codigo);
            regra::poe(it, "QUANTIDADE", item.quantidade);
            if (origem == PacoteOrigem::Convenio && item.unidade > 0) regra::poe(it, "UNIDADENEGOCIO", item.unidade);
            // The kit's professional replaces the one the line got; the attendance's only fills a
            // gap.
            if (!kit.medico.trimmed().isEmpty())
                regra::poe(it, "A_MEDICOS", kit.medico.trimmed().toInt());
            else if (regra::nulo(it, "A_MEDICOS") || regra::inteiro(it, "A_MEDICOS") == 0)
                regra::poe(it, "A_MEDICOS", responsavel);
            pacoteCobrar(it, item.cobrar);
            it->post();
        } catch (...) {
            pacoteNaoIncluido(QStringLiteral("Codigo "), item.codigo);
            pacoteCancela(it);
        }
    };
    // Every group K times, each item asked on each pass ("O" never).
    for (const PacoteOrigem origem : {PacoteOrigem::Convenio, PacoteOrigem::Geral}) {
        const QList<PacoteItem> itens = pacoteLeProcedimentos(origem, kit.pacote, convenio);
        // Answers are not kept between passes: a kit launched 2 times asks twice about the same
        // item, and the user may take it once.
        for (int k = 0; k < kit.vezes; ++k)
            for (const PacoteItem& item : itens)
                if (pacoteConfirma(item.cobrar, item.codigo, ui::MsgKind::Information)) procedimento(item, origem);
    }
    const QList<PacoteItem> materiais = pacoteLeMateriais(kit.pacote);
    if (pacoteSomenteProcedimento()) {
        if (!materiais.isEmpty()) pacoteAvisoSomenteProcedimento();
    } else {
        for (int k = 0; k < kit.vezes; ++k) {
            // A fresh list for each pass, as pacoteAjuste uses up the rows it matches.
            QList<PacoteExtra> extras = pacoteLeExtras(kit.pacote, convenio);
            for (const PacoteItem& m : materiais) {
                if (!pacoteConfirma(m.cobrar, m.codigo, ui::MsgKind::Information)) continue;
                const int total = m.quantidade + pacoteAjuste(extras, m.codigo.toInt());
                if (total > 0)
                    pacoteMaterial(d, kit.data, m.codigo, total, m.cobrar, m.medico, QStringLiteral("Codigo Mat/Med: "));
            }
        }
    }
    unidade.store();
    return true;
}

// Writes into an attendance already being typed and leaves the storing to whoever saves it; one at
// rest is not touched. True only when the procedure was written.
bool DefinePrincipalVazio(const QString& codigo)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->state() == db::State::Browse || !regra::tx(c, "PRINCIPAL").trimmed().isEmpty()) return false;
    regra::poe(c, "PRINCIPAL", codigo);
    return true;
}

// Completes an account with what it lacks of the package, without asking: codes already there are
// skipped, so running it again on a complete account adds nothing. Quantities of lines already
// there are not corrected.
void InserePacoteGravacao(int codigoPacote)
{
    TDados& d = *Dados();
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (codigoPacote <= 0 || !c->active() || c->isEmpty()) return;
    const int cps = regra::inteiro(c, "CODIGOCPS");
    const int convenio = regra::inteiro(c, "CONVENIO");
    // If the attendance has no valid date here, pacoteDia dates the procedure and material lines
    // today.
    const QDate dia = regra::data(c, "A_DATAFAT").date();
    const PacoteConvenio conv = pacoteConvenio(convenio);
    // The codes on the account are read once, before the first line is added, and lanca adds its
    // own to this set.
    QSet<QString> procedimentos;
    for (const QVariantMap& m : pacote::linhas({QStringLiteral("SELECT CODIGOAMB FROM CPS2 WHERE CODIGOCPS2 = :CPS")}, {{QStringLiteral("CPS"), cps}}))
        procedimentos.insert(pacoteTx(m, "CODIGOAMB"));
    QSet<int> materiaisNaConta;
    for (const QVariantMap& m : pacote::linhas({QStringLiteral("SELECT CODIGOMM FROM CPS3 WHERE CODIGOCPS = :CPS")}, {{QStringLiteral("CPS"), cps}}))
        materiaisNaConta.insert(pacoteInt(m, "CODIGOMM"));

    db::TransactionUnit unidade(SGBD()->TransFatura);
    const auto lanca = [&](const PacoteItem& item, const QString& codigo, PacoteOrigem origem) {
        // An empty code is a reference without a translation. A code found in two origins is
        // launched once, from the first: reference, then insurer, then general.
        if (codigo.isEmpty() || procedimentos.contains(codigo)) return;
        // Entered before the line is tried, so a code refused here is not tried and reported again
        // from a later origin.
        procedimentos.insert(codigo);
        db::DataSet* it = DadosConta()->CPS2;
        try {
            pacoteAbre(it);
            it->append();
            regra::poe(it, "DATA", pacoteDia(dia));
            if (origem == PacoteOrigem::Convenio && !item.grupo.isEmpty()) regra::poe(it, "GRUPOSUS", item.grupo);
            regra::poe(it, "CODIGOAMB", codigo);
            regra::poe(it, "QUANTIDADE", item.quantidade);
            pacoteCobrar(it, item.cobrar);
            it->post();
        } catch (...) {
            pacoteNaoIncluido(QStringLiteral("Codigo "), codigo);
            pacoteCancela(it);
        }
    };
    for (const PacoteItem& item : pacoteLeProcedimentos(PacoteOrigem::Referencia, codigoPacote, convenio))
        lanca(item, pacoteTraduz(item.referencia, codigoPacote, conv, TabelaPadrao::Pacote, false), PacoteOrigem::Referencia);
    for (const PacoteOrigem origem : {PacoteOrigem::Convenio, PacoteOrigem::Geral})
        for (const PacoteItem& item : pacoteLeProcedimentos(origem, codigoPacote, convenio)) lanca(item, item.codigo, origem);
    if (!pacoteSomenteProcedimento()) {
        QList<PacoteExtra> extras = pacoteLeExtras(codigoPacote, convenio);
        for (const PacoteItem& m : pacoteLeMateriais(codigoPacote)) {
            // The adjustment is taken even for a material already on the account: this uses up its
            // extras, which would otherwise come up as lines of their own in the loop below. A
            // total of 0 or less makes no line.
            const int total = m.quantidade + pacoteAjuste(extras, m.codigo.toInt());
            if (total > 0 && !materiaisNaConta.contains(m.codigo.toInt()))
                pacoteMaterial(d, dia, m.codigo, total, m.cobrar, 0, QStringLiteral("Codigo Mat/Med "));
        }
        for (const PacoteExtra& e : extras)
            if (e.codigo != 0 && !materiaisNaConta.contains(e.codigo))
                pacoteMaterial(d, dia, QString::number(e.codigo), e.quantidade, QString(), 0, QStringLiteral("Codigo Mat/Med "), true);
    }
    unidade.store();
}

// The same translation for one code outside a launch. It reads the insurer on each call and shows
// the same warnings, so an empty answer may already have been explained to the user.
QString CodigoDoConvenio(const QString& referencia, int codigoPacote, int convenio, TabelaPadrao tabela)
{
    return pacoteTraduz(referencia, codigoPacote, pacoteConvenio(convenio), tabela, false);
}

}  // namespace pacote
