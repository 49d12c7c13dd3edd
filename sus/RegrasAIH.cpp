/*
 * Holds the rules of the AIH record: the code tables that turn stored codes into list texts and
 * back, the checks and follow-up fills tied to the dataset's fields, the check before saving, and
 * the filling of a new row from an attendance and its patient. Regras hooks its handlers on the
 * fields when built, so values put in by preencheNova meet the same rules as typed ones.
 * Atendimento::carrega has to run first, because the CID, discharge date and filling rules read
 * the rows it keeps. A refusal shows its message and then throws db::Abort, which stops whatever
 * was being done.
 */
#include "sus/RegrasAIH.h"

#include <QtCore/QDate>
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include "core/Datas.h"
#include "core/Documentos.h"
#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/Parametros.h"
#include "data/RegrasPaciente.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace aih {

namespace {

// For the usual case where the text offered in the list and the text shown for a stored code are
// the same. The order in Codigo is code, offered text, shown text; entries that differ are written
// out in full. Only the pointers are kept, so the strings must outlive the table.
Codigo mesmo(const char* codigo, const char* texto) { return {codigo, texto, texto}; }

// The coded fields of the AIH. "mostrado" null: the list shows nothing for
// that stored code; "escolha" empty: the code is shown but not offered.
std::vector<TabelaCodigos> aihMontaTabelas()
{
    // Each entry gives the field name, how many leading characters of a chosen text hold the code,
    // whether codes compare as numbers, and the codes in list order. The texts must begin with
    // their code wherever codeDe has to read it back, since nothing else links a choice to its
    // code.
    std::vector<TabelaCodigos> t;
    t.push_back({"AIH_IDENT", 2, false, {mesmo("01", "01 - INICIAL"), mesmo("05", "05 - CONTINUIDADE")}});
    t.push_back({"AIH_PAC_SEXO", 1, false, {mesmo("F", "Feminino"), mesmo("M", "Masculino")}});
    t.push_back({"AIH_PAC_RACA_COR", 2, false,
                 {mesmo("01", "01 - Branca"), mesmo("02", "02 - Preta"), mesmo("03", "03 - Parda"), mesmo("04", "04 - Amarela"),
                  mesmo("05", "05 - Indigena"), mesmo("99", "99 - Sem Informação")}});
    // Code 5 has two spellings: the list offers "5 - Ignorado", while a stored 5 is shown as "5 -
    // IGNORADO". Both begin with the same digit, so either one converts back to 5.
    t.push_back({"AIH_PAC_TIPO_DOC", 1, true,
                 {mesmo("1", "1 - PIS/PASEP"), mesmo("2", "2 - Identidade"), mesmo("3", "3 - Registro de Nascimento"),
                  {"5", "5 - Ignorado", "5 - IGNORADO"}, mesmo("6", "6 - Matricula da certidão de Nasc.")}});
    t.push_back({"AIH_LQ_INSTR", 1, true,
                 {mesmo("1", "1-Analfabeto"), mesmo("2", "2-Primeiro Grau"), mesmo("3", "3-Segundo Grau"), mesmo("4", "4-Terceiro Grau")}});
    // Both method fields get their own copy of this list. The stored codes carry no leading zero
    // although the texts do, so these tables are marked as numeric: "01-LAM" is stored as "1" and
    // "10-Hormônio Oral" as "10".
    const std::vector<Codigo> metodos{
        mesmo("1", "01-LAM"),          mesmo("2", "02-Ogino-Knaus"),       mesmo("3", "03-Temp. Basal"),
        mesmo("4", "04-Billing"),      mesmo("5", "05-Cinto Termico"),     mesmo("6", "06-DIU"),
        mesmo("7", "07-Diafragma"),    mesmo("8", "08-Preservativo"),      mesmo("9", "09-Espermicida"),
        mesmo("10", "10-Hormônio Oral"), mesmo("11", "11-Hormonio Injetável"), mesmo("12", "12-Coito Interrompido")};
    t.push_back({"AIH_LQ_METODO1", 2, true, metodos});
    t.push_back({"AIH_LQ_METODO2", 2, true, metodos});
    // The first entry offers a single blank so that the user can clear the field: codigoDe trims
    // it to an empty code. It needs no shown text, because mostrado answers an empty value before
    // looking at the codes.
    t.push_back({"AIH_LQ_GESTANTE_ALTO_RISCO", 1, false, {{"", " ", nullptr}, mesmo("0", "0-Sim"), mesmo("1", "1-Não")}});
    t.push_back({"AIH_MUDANCA_PROC", 1, false, {mesmo("1", "1 - Sim"), mesmo("2", "2 - Não")}});
    t.push_back({"AIH_MODALIDADE", 2, false,
                 {mesmo("02", "02 - HOSPITALAR"), mesmo("03", "03 - HOSPITAL DIA"), mesmo("04", "04 - INTERNAÇÃO DOMICILIAR")}});
    t.push_back({"AIH_CAR_INT", 2, false,
                 {mesmo("01", "01 - ELETIVO"), mesmo("02", "02 - URGENCIA"),
                  mesmo("03", "03 - ACIDENTE NO LOCAL DE TRABALHO OU A SERVICO DA EMPRESA"),
                  mesmo("04", "04 - ACIDENTE NO TRAJETO PARA O TRABALHO"), mesmo("05", "05 - OUTROS TIPO DE ACIDENTE DE TRANSITO"),
                  mesmo("06", "06 - OUTROS TIPOS DE LESOES E ENVENENAMENTOS POR AGENTES QUIMICOS OU FISICOS")}});
    t.push_back({"AIH_VINC_PREV", 1, false,
                 {mesmo("1", "1 - AUTÔNOMO"), mesmo("2", "2 - DESEMPREGADO"), mesmo("3", "3 - APOSENTADO"), mesmo("4", "4 - NÃO SEGURADO"),
                  mesmo("5", "5 - EMPREGADO"), mesmo("6", "6 - EMPREGADOR")}});
    t.push_back({"AIH_CLINICA", 2, false,
                 {mesmo("01", "01 - CIRURGIA"),
                  mesmo("02", "02 - OBSTETRICIA"),
                  mesmo("03", "03 - CLINICA MEDICA"),
                  mesmo("04", "04 - CRONICOS"),
                  mesmo("05", "05 - PSIQUIATRIA"),
                  {"06", "06 - PNEUMOLOGIA SANITARIA (TISIOLOGIA)", "06 - PNEUMOLOGIA SANITARIA"},
                  mesmo("07", "07 - PEDIATRIA"),
                  mesmo("08", "08 - REABILITACAO"),
                  mesmo("09", "09 - HOSPITAL DIA - CIRURGICOS"),
                  mesmo("10", "10 - HOSPITAL DIA - AIDS"),
                  mesmo("11", "11 - HOSPITAL DIA - FIBROSE CISTICA"),
                  mesmo("12", "12 - HOSPITAL DIA - INTERCORRENCIA POS-TRANSP"),
                  mesmo("13", "13 - HOSPITAL DIA - GERIATRIA"),
                  mesmo("14", "14 - HOSPITAL DIA - SAUDE MENTAL"),
                  {"17", "17 - ESTABELECIMENTO EXCLUSIVO UTI SUS *", "17 - ESTABELECIMENTO EXCLUSIVO UTI SUS"},
                  {"75", "75 - UTI ADULTO I", "75 - UCI ADULTO II"},
                  {"75", "75 - UTI ADULTO II", "75 - UCI ADULTO II"},
                  {"76", "76 - UTI ADULTO III", "76 - UCI ADULTO III"},
                  {"77", "77 - UTI INFANTIL I", nullptr},
                  {"78", "78 - UTI INFANTIL II", nullptr},
                  {"79", "79 - UTI INFANTIL III", nullptr},
                  {"80", "80 - UTI NEONATAL I", nullptr},
                  {"81", "81 - UTI NEONATAL II", nullptr},
                  {"82", "82 - UTI NEONATAL III", nullptr},
                  {"83", "83 - UTI QUEIMADOS", nullptr},
                  {"84", "84 - ACOLHIMENTO NOTURNO", nullptr},
                  {"85", "85 - UTI CORANARIANA-UCO TIPO II", nullptr},
                  {"86", "86 - UTI CORANARIANA-UCO TIPO III", nullptr},
                  mesmo("87", "87 - SAUDE MENTAL (CLINICOS)"),
                  mesmo("88", "88 - QUEIMADO ADULTO (CLINICO)"),
                  {"89", "89 - QUEIMADO PEDIATRICO (CLINICO)", nullptr},
                  mesmo("90", "90 - QUEIMADO ADULTO (CIRURGICO)"),
                  {"91", "91 - QUEIMADO PEDIATRICO (CIRURGICO)", nullptr},
                  mesmo("92", "92 - UCI NEONATAL CONVENCIONAL"),
                  mesmo("93", "93 - UCI NEONATAL CANGURU"),
                  mesmo("94", "94 - UCI PEDIATRICO"),
                  mesmo("95", "95 - UCI ADULTO")}});
    // In this table code 17 has an empty offered text, so old rows holding it still display while
    // new ones cannot choose it. Codes 19 and 32 are the reverse: they can be chosen, but a stored
    // value shows nothing.
    t.push_back({"AIH_MOT_COB", 2, false,
                 {mesmo("11", "11 - ALTA CURADO"),
                  mesmo("12", "12 - ALTA MELHORADO"),
                  mesmo("13", "13 - ALTA DA PUERPURA E PERMANENCIA DO RECEM-NASCIDO"),
                  mesmo("14", "14 - ALTA A PEDIDO"),
                  mesmo("15", "15 - ALTA COM PREVISAO DE RETORNO PARA ACOMPANHAMENTO DO PACIENTE"),
                  mesmo("16", "16 - ALTA POR EVASAO"),
                  {"17", "", "17 - ALTA DA PUERPURA E RECEM-NAASCIDO"},
                  mesmo("18", "18 - ALTA POR OUTROS MOTIVOS"),
                  {"19", "19 - ALTA DO PACIENTE AGUDO EM PSIQUIATRIA", nullptr},
                  mesmo("21", "21 - PERMANENCIA POR CARACTERISTICAS PROPRIAS DA DOENCA"),
                  mesmo("22", "22 - PERMANENCIA POR INTERCORRENCIA"),
                  mesmo("23", "23 - PERMANENCIA POR IMPOSSIBILIDADE SOCIO-FAMILIAR"),
                  mesmo("24", "24 - PERMANENCIA POR PROCESSO DE DOACAO DE ORGAOS, TECIDOS E CELULAS - DOADOR VIVO"),
                  mesmo("25", "25 - PERMANENCIA POR PROCESSO DE DOACAO DE ORGAOS, TECIDOS E CELULAS - DOADOR MORTO"),
                  mesmo("26", "26 - PERMANENCIA POR MUDANCA DE PROCEDIMENTO"),
                  mesmo("27", "27 - PERMANENCIA POR REOPERACAO"),
                  mesmo("28", "28 - PERMANENCIA POR OUTROS MOTIVOS"),
                  mesmo("31", "31 - TRANSFERENCIA  PARA OUTRO ESTABELECIMENTO"),
                  {"32", "32 - TRANSFERENCIA PARA INTERNACAO DOMICILIAR", nullptr},
                  mesmo("41", "41 - OBITO COM DECLARACAO DE OBITO FORNECIDA PELO MEDICO ASSISTENTE"),
                  mesmo("42", "42 - OBITO COM DECLARACAO DE OBITO FORNECIDA PELO INSTITUTO MEDICO LEGAL - IML"),
                  mesmo("43", "43 - OBITO COM DECLARACAO DE OBITO FORNECIDA PELO SERVICO DE VERIFICACAO DE OBITO - SVO"),
                  mesmo("51", "51 - ENCERRAMENTO ADMINISTRATIVO"),
                  mesmo("61", "61 - ALTA DA MAE PUERPURA E DO RECEM-NASCIDO"),
                  mesmo("62", "62 - ALTA DA MAE PUERPURA COM PERMANENCIADO RECEM-NASCIDO"),
                  mesmo("63", "63 - ALTA DA PUERPURA E OBTO DO RECEM NASCIDO"),
                  mesmo("64", "64 - ALTA DA MAE PUERPURA OBITO FETAL"),
                  mesmo("65", "65 - OBITO DA GESTANTE E DO CONCEPTO"),
                  mesmo("67", "67 - OBTO DA MAE / PUERPERA E ALTA DO RESCEM NASCIDO"),
                  mesmo("68", "68 - OBTO DA MAE / PEURPERA E PERMANENCIA DO RECEM-NASCIDO")}});
    t.push_back({"AIH_NEO_SAIDA", 1, false,
                 {mesmo("0", "0 - Não aplicavel"), mesmo("1", "1 - Alta UTI"), mesmo("2", "2 - Óbito UTI"), mesmo("3", "3 - Transf. UTI")}});
    // The same field in the procedures page's group, with its own texts.
    t.push_back({"AIH_NEO_SAIDA2", 1, false,
                 {mesmo("0", "0-Não Aplicavel"), mesmo("1", "1-Alta UTI"), mesmo("2", "2-Obito UTI"), mesmo("3", "3-Transf. UTI")}});
    // Line types of the procedure lines (LINHA of AIHPROC).
    {
        // The width of 2 takes in both digits of texts such as "13 - Atos Transplantes Próprios
        // Hospital", and the numeric comparison lets "01 - Fornecedor de OPM" match the stored
        // code "1".
        TabelaCodigos linhas{"LINHA", 2, true,
                             {mesmo("1", "01 - Fornecedor de OPM"), mesmo("2", "02 - Hemoterapia"),
                              mesmo("3", "03 - SADT Próprios do Hospital"), mesmo("4", "04 - Atos Proprios do Hospital"),
                              mesmo("5", "05 - Cooperativas de Médicos"), mesmo("6", "06 - Atendimento RN Pessoa Física"),
                              mesmo("7", "07 - Profissional Autonômo"), mesmo("8", "08 - SADT Pessoa Júridica"),
                              mesmo("13", "13 - Atos Transplantes Próprios Hospital")}};
        // Codigo keeps bare pointers, so the bytes behind the generated texts must live as long as
        // the tables; hence the static storage. The vector is completely built before any
        // constData is taken, so no later growth can move the strings.
        static const std::vector<QByteArray> nus = [] {
            std::vector<QByteArray> v;
            for (int n = 14; n <= 48; ++n) v.push_back(QByteArray::number(n) + " - ");
            return v;
        }();
        // Runs over the same range as the texts, 14 to 48, because the loop below pairs the two by
        // index: position 0 joins code "14" with text "14 - ". Changing one range without the
        // other would pair codes with the wrong texts or read past the end.
        static const std::vector<QByteArray> codigosNus = [] {
            std::vector<QByteArray> v;
            for (int n = 14; n <= 48; ++n) v.push_back(QByteArray::number(n));
            return v;
        }();
        for (size_t i = 0; i < nus.size(); ++i) linhas.codigos.push_back(mesmo(codigosNus[i].constData(), nus[i].constData()));
        t.push_back(std::move(linhas));
    }
    return t;
}

// Procedure codes in the full ten-digit form, with the two-digit group in front, as AIH_PROC_SOLIC
// and AIH_PROC_REA hold them. A code without its group would not match.
const char* const kPartos[] = {"0310010039", "0310010047", "0310010055", "0411010026", "0411010034", "0411010042"};

// Takes both a null pointer and a null value as empty text, so callers can pass the result of
// findField without testing it first.
QString aihTexto(const db::Field* f) { return f && !f->isNull() ? f->asString() : QString(); }

// Gives the first column of the first row, or an invalid QVariant when there is no row. Callers
// turn that into 0 or an empty string, so "no row" and "nothing found" read alike; a caller that
// must tell them apart should use aihLinha.
QVariant aihUmValor(const QString& sql, const QVariantMap& params)
{
    db::Query q;
    NaPrincipal(q);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

// Gives the first row as a map, empty when nothing was found. Keys are put in upper case, so
// lookups must use upper-case column names. Two columns of the same name share one key and the
// later one wins.
QVariantMap aihLinha(const QString& sql, const QVariantMap& params)
{
    db::Query q;
    NaPrincipal(q);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap m;
    if (q.isEmpty()) return m;
    for (int i = 0; i < q.fieldCount(); ++i) m.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    return m;
}

// Callers count on this not returning: the lines after a refusal assume that the condition held.
// The message comes first because the exception itself carries no text, and whoever catches it may
// stay silent.
[[noreturn]] void aihRecusa(ui::MsgKind tipo, const QString& texto)
{
    ui::showMessage(tipo, texto);
    throw db::Abort();
}

// Shown when the length is wrong; a number of the right length that fails its check digits gets a
// shorter message in valida.
QString aihCnsAviso()
{
    return QStringLiteral(
        "A T E N Ç Ã O \n"
        "Tamanho da Matricula deve ser igual a 15 ou 11 digitos.\n"
        "a) Não existe máscara para o CNS nem para o Número Provisório.\n"
        "O número que aparece no cartão de forma separada (898 0000 0004 3208)\n"
        "deverá ser digitado sem as separações.\n"
        "b) O 16º número que aparece no Cartão é o número da via do cartão, \n"
        "não é deverá ser digitado.\n"
        "c) Em breve só poderá ser utilizado o CPF\n"
        "FAVOR ATUALIZAR A FICHA DO PACIENTE ANTES DE PROSSEGUIR");
}

}  // namespace

// Leaves out codes whose offered text is null or empty, and keeps the order of the table. A text
// made of one blank is not empty and stays in the list.
QStringList TabelaCodigos::escolhas() const
{
    QStringList l;
    for (const Codigo& c : codigos)
        if (c.escolha && *c.escolha) l << QString::fromUtf8(c.escolha);
    return l;
}

// Finds the text for a stored value; the first matching code wins. An empty or unknown value gives
// an empty string, and so does a known code without a shown text, so an empty result does not
// prove that the code is invalid.
QString TabelaCodigos::mostrado(const QString& valor) const
{
    QString v = valor.trimmed();
    if (v.isEmpty()) return QString();
    for (const Codigo& c : codigos) {
        const QString codigo = QString::fromUtf8(c.codigo);
        // In numeric tables "01" and "1" are equal; in the others the text must match exactly. The
        // test for an empty code is needed because toInt gives 0 for empty text, which would
        // otherwise equal a value that is 0 or not a number.
        const bool igual = numero ? (codigo.toInt() == v.toInt() && !codigo.isEmpty()) : codigo == v;
        if (igual) return c.mostrado ? QString::fromUtf8(c.mostrado) : QString();
    }
    return QString();
}

// The inverse of the list: cuts the code from the front of the chosen text. "02 - HOSPITALAR" with
// a width of 2 gives "02". In a numeric table the leading zero goes, so "04-Billing" gives "4",
// and a text that does not start with a number gives an empty string.
QString TabelaCodigos::codigoDe(const QString& escolha) const
{
    const QString v = escolha.left(guarda).trimmed();
    if (numero) {
        bool ok = false;
        // A one-digit code followed directly by its dash would arrive here as "1-"; dropping the
        // dash lets it read as 1.
        const int n = v.left(2).remove(QLatin1Char('-')).trimmed().toInt(&ok);
        return ok ? QString::number(n) : QString();
    }
    return v;
}

// Built once, on first use, and kept until the program ends, so references and pointers into it
// stay valid.
const std::vector<TabelaCodigos>& Tabelas()
{
    static const std::vector<TabelaCodigos> t = aihMontaTabelas();
    return t;
}

// The name must match exactly, case included. Returns null for a field without a table, so the
// caller has to test it; the pointer belongs to the shared list and must not be deleted.
const TabelaCodigos* Tabela(QLatin1String campo)
{
    for (const TabelaCodigos& t : Tabelas())
        if (campo == QLatin1String(t.campo)) return &t;
    return nullptr;
}

// Pairs each release field with its code and reason. checaAntesDeGravar repeats the pair
// AIH_COD_AUT2 and "002" as literals, so a change here must be made there too.
const std::vector<Liberacao>& Liberacoes()
{
    static const std::vector<Liberacao> l{{"AIH_COD_AUT", "001", "CBO"},
                                          {"AIH_COD_AUT2", "002", "CNS"},
                                          {"AIH_COD_AUT3", "003", "Idade Maior"},
                                          {"AIH_COD_AUT4", "004", "Idade Menor"},
                                          {"AIH_COD_AUT5", "005", "Quantidade Máxima"},
                                          {"AIH_COD_AUT6", "006", "Telefone"},
                                          {"AIH_COD_AUT7", "007", "Tempo de Permanência"}};
    return l;
}

// Compares the whole code, so callers trim it first. depois and preencheNova use the answer to
// decide which birth figures to fill.
bool ProcedimentoParto(const QString& codigo)
{
    for (const char* p : kPartos)
        if (codigo == QLatin1String(p)) return true;
    return false;
}

// Replaces both rows at once, so no data of an earlier attendance remains. False means the
// attendance does not exist, and the patient is then empty as well. A missing patient still
// returns true; preencheNova tests for that on its own.
bool Atendimento::carrega(int codigoCps)
{
    codigo = codigoCps;
    // The alias gives the doctor's CPF its own key in the map, where a second column of the same
    // name would overwrite the first. The left join keeps the attendance when MEDRESP matches no
    // doctor; CPFMEDICO is then null.
    cps = aihLinha(QStringLiteral("SELECT C.*, M.A_CPF AS CPFMEDICO FROM CPS1 C LEFT JOIN MEDICOS M ON (M.A_MEDICOS = C.MEDRESP) "
                                  "WHERE C.CODIGOCPS = :CPS"),
                   {{QStringLiteral("CPS"), codigoCps}});
    paciente = cps.isEmpty() ? QVariantMap()
                             : aihLinha(QStringLiteral("SELECT * FROM PACIENTE WHERE CODIGOPAC = :PAC"),
                                        {{QStringLiteral("PAC"), cps.value(QStringLiteral("CODIGOPAC"))}});
    return !cps.isEmpty();
}

// Reads a column of the attendance as trimmed text. A null value and a column that is not in the
// row both give an empty string, so a misspelt name goes unnoticed. Dates are better read from cps
// directly, as preencheNova does.
QString Atendimento::c(const char* coluna) const
{
    const QVariant v = cps.value(QLatin1String(coluna));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The same reading for the patient's row; when no patient was found, each column gives an empty
// string.
QString Atendimento::p(const char* coluna) const
{
    const QVariant v = paciente.value(QLatin1String(coluna));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Chooses the street type code from how the address begins, ignoring case and leading blanks. "av.
// Brasil, 10" becomes "AV. BRASIL, 10" and gives "008". An empty or unrecognised beginning gives
// "081", so the result is never empty.
QString TipoLogradouro(const QString& endereco)
{
    const QString e = endereco.trimmed().toUpper();
    const auto comeca = [&e](std::initializer_list<const char*> l) {
        for (const char* x : l)
            if (e.startsWith(QLatin1String(x))) return true;
        return false;
    };
    // The blank in "AV " and, below, in "TV " is part of the test: without it a street called
    // "Avelino" would be taken for an avenue.
    if (comeca({"AVENIDA", "AV.", "AV "})) return QStringLiteral("008");
    if (comeca({"TV ", "TRAV"})) return QStringLiteral("100");
    if (comeca({"LARGO"})) return QStringLiteral("054");
    if (comeca({"LOTEAMENTO"})) return QStringLiteral("056");
    if (comeca({"QUADRA"})) return QStringLiteral("077");
    if (comeca({"RECREIO"})) return QStringLiteral("662");
    if (comeca({"FAZENDA"})) return QStringLiteral("037");
    if (comeca({"SITIO"})) return QStringLiteral("092");
    return QStringLiteral("081");
}

// Turns the patient's colour, kept as a digit or a letter, into the codes of the AIH_PAC_RACA_COR
// table: "p" becomes "P" and gives "03". No colour gives "99", but an unknown one gives an empty
// string, which preencheNova stores as null instead of guessing.
QString RacaCor(const QString& cor)
{
    const QString c = cor.trimmed().toUpper();
    if (c.isEmpty()) return QStringLiteral("99");
    if (c == QLatin1String("1") || c == QLatin1String("B")) return QStringLiteral("01");
    if (c == QLatin1String("2") || c == QLatin1String("N")) return QStringLiteral("02");
    if (c == QLatin1String("3") || c == QLatin1String("P")) return QStringLiteral("03");
    if (c == QLatin1String("4")) return QStringLiteral("04");
    if (c == QLatin1String("5")) return QStringLiteral("05");
    if (c == QLatin1String("9")) return QStringLiteral("99");
    return QString();
}

// Picks the first usable name, by priority. The age is counted on the attendance date, not today:
// a patient born in May 2006 and attended in March 2024 is still 17, so the mother's name is used.
// Without a mother's name a minor follows the adult order. The fixed last text means that the
// result is never empty.
QString Responsavel(const QDate& nascimento, const QDate& atendimento, const QString& mae, const QString& responsavel,
                    const QString& segurado)
{
    if (core::CalculaIdade(nascimento, atendimento) < 18 && !mae.trimmed().isEmpty()) return mae.trimmed();
    if (!responsavel.trimmed().isEmpty()) return responsavel.trimmed();
    if (!segurado.trimmed().isEmpty()) return segurado.trimmed();
    return QStringLiteral("NAO INFORMADO");
}

// ------------------------------------------------------------------ rules

Regras::Regras(db::DataSet& aih) : m_aih(aih) { liga(); }

bool Regras::editando() const { return m_aih.state() == db::State::Edit || m_aih.state() == db::State::Insert; }

// The handlers capture this object, so it must stay alive and at the same address for as long as
// the dataset can call them. A new rule needs two changes: the field's name in one of these lists
// and a branch in valida or depois.
void Regras::liga()
{
    static const char* const validados[] = {
        "AIH_NUM_AIH",  "AIH_IDENT",     "AIH_APRES",        "AIH_PAC_CNS",     "AIH_DOC_MED_SOLIC", "AIH_DOC_MED_RESP",
        "AIH_DOC_MED_AUTORIZADOR", "AIH_CNPJ_EMPR", "AIH_PAC_CEP", "AIH_PAC_MUNICIPIO", "AIH_PAC_NACIO", "AIH_DT_SAI",
        "AIH_NEO_MESES", "AIH_NEO_PESO", "AIH_CID_PRI", "AIH_CID_MOR", "AIH_LQ_CID_IND", "AIH_CID_SEC", "AIH_CID_C_ASS",
        "TRATAMENTO"};
    for (const char* nome : validados) m_aih.addField(QLatin1String(nome))->onValidate = [this](db::Field& f) { valida(f); };
    for (const char* nome : {"AIH_PROC_SOLIC", "AIH_PROC_REA", "MED1", "MED2"})
        m_aih.addField(QLatin1String(nome))->onChange = [this](db::Field& f) { depois(f); };
}

// Returning normally accepts the value; a refusal leaves through aihRecusa. Where the raw text is
// tested instead of the trimmed one, surrounding blanks count towards its length. Most branches
// accept an empty field, because whether it is required is decided in checaAntesDeGravar.
void Regras::valida(db::Field& f)
{
    const QString nome = f.fieldName().toUpper();
    const QString v = aihTexto(&f);
    const QString t = v.trimmed();
    using ui::MsgKind;
    if (nome == QLatin1String("AIH_NUM_AIH")) {
        // An empty number passes. preencheNova meets the length by padding the attendance code
        // with zeros: 1234 becomes "0000000001234".
        if (!v.isEmpty() && v.size() != 13) aihRecusa(MsgKind::Error, QStringLiteral("Número de digitos da AIH deve ser=13 digitos"));
    } else if (nome == QLatin1String("AIH_IDENT")) {
        if (v != QLatin1String("1") && v != QLatin1String("5") && v != QLatin1String("01") && v != QLatin1String("05"))
            aihRecusa(MsgKind::Information, QStringLiteral("Só é permitido 01 ou 05"));
    } else if (nome == QLatin1String("AIH_APRES")) {
        // The value is month and year without a separator: "032024" splits into "03" and "2024".
        // Both are compared as text, which orders full-width digits as numbers would. An empty
        // value gives an empty month, which sorts before "01" and is refused.
        const QString mes = v.mid(0, 2), ano = v.mid(2, 4);
        if (mes < QLatin1String("01") || mes > QLatin1String("12"))
            aihRecusa(MsgKind::Information, QStringLiteral("Permitido para o mês apenas de 01 até 12"));
        if (ano < QLatin1String("2012") || ano > QLatin1String("2050"))
            aihRecusa(MsgKind::Information, QStringLiteral("Permitido para o ano de 2012 até 2050"));
    } else if (nome == QLatin1String("AIH_PAC_CNS")) {
        // With checaCartao off, the field takes anything, including a blank. With it on, the
        // length decides the test: 15 characters are checked as a health card and 11 as a CPF, and
        // an empty value is refused for its length.
        if (!checaCartao) return;
        if (v.size() != 15 && v.size() != 11) aihRecusa(MsgKind::Warning, aihCnsAviso());
        if (v.size() == 15 && !validaMatricaSUS(v))
            aihRecusa(MsgKind::Warning, QStringLiteral("A T E N Ç Ã O \nNúmero do Cartão de Saúde Invalido"));
        if (v.size() == 11 && !core::ValidaCPF(v)) aihRecusa(MsgKind::Warning, QStringLiteral("A T E N Ç Ã O \nNúmero do C.P.F. Invalido"));
    } else if (nome.startsWith(QLatin1String("AIH_DOC_MED_"))) {
        // The shared prefix covers the requesting, responsible and authorising professionals. A
        // blank passes here; checaAntesDeGravar later demands the first two.
        if (!t.isEmpty() && !core::ValidaCPF(t)) aihRecusa(MsgKind::Warning, QStringLiteral("Número de C.P.F. Invalido."));
    } else if (nome == QLatin1String("AIH_CNPJ_EMPR")) {
        if (t.isEmpty()) return;
        // The length is tested first so that a number typed with punctuation gets the message
        // about typing digits only, not the one about an invalid number.
        if (t.size() != 14)
            aihRecusa(MsgKind::Error, QStringLiteral("        A T E N Ç Ã O      Deve-se Digitar CNPJ\nValido, sem ., / ou - "));
        if (!core::ValidaCNPJ(t)) aihRecusa(MsgKind::Error, QStringLiteral("Número de C.N.P.J. Invalido."));
    } else if (nome == QLatin1String("AIH_PAC_CEP")) {
        if (!v.isEmpty() &&
            aihUmValor(QStringLiteral("SELECT COUNT(*) FROM CEPBLOQUEADO WHERE CEP = :CEP"), {{QStringLiteral("CEP"), t}}).toInt() > 0)
            aihRecusa(MsgKind::Error, QStringLiteral("C.E.P. Bloqueado para uso"));
    } else if (nome == QLatin1String("AIH_PAC_MUNICIPIO")) {
        // The IBGE code is 6 digits; the towns' table may keep the check digit as a 7th.
        if (t.isEmpty() || aihUmValor(QStringLiteral("SELECT COUNT(*) FROM CADMUN WHERE MUNCOD = :M OR (CHAR_LENGTH(MUNCOD) = 7 AND "
                                                     "LEFT(MUNCOD, 6) = :M)"),
                                      {{QStringLiteral("M"), t}})
                                   .toInt() == 0)
            aihRecusa(MsgKind::Error, QStringLiteral("Codigo IBGE não Encontrado"));
    } else if (nome == QLatin1String("AIH_PAC_NACIO")) {
        if (t.isEmpty()) return;
        bool ok = false;
        // The lookup uses the number and not the text, so "010", the value preencheNova writes, is
        // searched as 10.
        const int codigo = t.toInt(&ok);
        if (!ok || aihUmValor(QStringLiteral("SELECT COUNT(*) FROM NACIONALIDADE WHERE CODIGO = :C"), {{QStringLiteral("C"), codigo}})
                           .toInt() == 0)
            aihRecusa(MsgKind::Information, QStringLiteral("Nacionalidade não encontrada!"));
    } else if (nome == QLatin1String("AIH_DT_SAI")) {
        if (f.isNull()) return;
        const QDate saida = f.asDate();
        // The discharge must fall between A_DATAFAT and DATASAIDA, both included: with 5 and 10
        // March, any day from the 5th to the 10th passes. A missing date removes its bound, and so
        // does an attendance that was not loaded. Only the days are compared, not the times.
        const QDate alta = atendimento.cps.value(QStringLiteral("DATASAIDA")).toDate();
        if (alta.isValid() && saida > alta)
            aihRecusa(MsgKind::Error, QStringLiteral("Data da Alta da AIH não pode ser superior data da Alta Internação"));
        const QDate inicio = atendimento.cps.value(QStringLiteral("A_DATAFAT")).toDate();
        if (inicio.isValid() && inicio > saida)
            aihRecusa(MsgKind::Error, QStringLiteral("Data da Alta da AIH não pode ser superior data da Internação da AIH"));
    } else if (nome == QLatin1String("AIH_NEO_MESES")) {
        if (t.isEmpty()) return;
        bool ok = false;
        const int n = t.toInt(&ok);
        // Accepts 4 to 9; a blank has already passed above.
        if (!ok || n <= 3 || n > 9) aihRecusa(MsgKind::Error, QStringLiteral("Valor deve ser > 3 e <= 9"));
    } else if (nome == QLatin1String("AIH_NEO_PESO")) {
        if (t.isEmpty()) return;
        bool ok = false;
        const int n = t.toInt(&ok);
        // Both limits are excluded, so the accepted weights run from 101 to 9999.
        if (!ok || n <= 100 || n >= 10000) aihRecusa(MsgKind::Error, QStringLiteral("Valor deve ser > 100 e < 10000 gr"));
    } else if (nome.startsWith(QLatin1String("AIH_CID_")) || nome == QLatin1String("AIH_LQ_CID_IND")) {
        // The CID is checked only while the row is being edited or inserted. AIH_LQ_CID_IND is
        // named apart because it does not share the prefix. The upper case serves the lookup
        // alone; the field keeps what was typed.
        if (editando() && !t.isEmpty()) checaCid(f, t.toUpper());
    } else if (nome == QLatin1String("TRATAMENTO")) {
        if (f.isNull()) return;
        // A treatment whose ATIVO is null counts as active; only another value than 'S' excludes
        // it.
        if (aihUmValor(QStringLiteral("SELECT COUNT(*) FROM TRATAMENTO WHERE TRATAMENTO = :T AND (ATIVO = 'S' OR ATIVO IS NULL)"),
                       {{QStringLiteral("T"), f.asInteger()}})
                .toInt() == 0)
            aihRecusa(MsgKind::Warning, QStringLiteral("Tratamento não Cadastrado!"));
    }
}

// Refuses in three steps: the code must exist, must suit the patient's sex and, for some fields
// and attendances, must be listed for the realised procedure. Sex comes from the loaded attendance
// and not from AIH_PAC_SEXO, so editing that field does not change the result.
void Regras::checaCid(db::Field& f, const QString& cid)
{
    const QVariantMap linha = aihLinha(QStringLiteral("SELECT CID10, RESTRSEXO FROM CID WHERE CID10 = :C"), {{QStringLiteral("C"), cid}});
    if (linha.isEmpty()) aihRecusa(ui::MsgKind::Error, QStringLiteral("Cid-10 não cadastrado."));
    // Value 1 limits the code to men and 3 to women; other values restrict nothing here. A sex
    // that is neither F nor M passes both tests.
    const QString restricao = linha.value(QStringLiteral("RESTRSEXO")).toString().trimmed();
    const QString sexo = atendimento.sexo();
    if (restricao == QLatin1String("1") && sexo == QLatin1String("F"))
        aihRecusa(ui::MsgKind::Error, QStringLiteral("CID-10 Exclusivo para Paciente do Sexo Masculino"));
    if (restricao == QLatin1String("3") && sexo == QLatin1String("M"))
        aihRecusa(ui::MsgKind::Error, QStringLiteral("CID-10 Exclusivo para Paciente do Sexo Feminino"));
    const QString nome = f.fieldName().toUpper();
    // Secondary and associated diagnoses stop here: existence and sex are all that is asked of
    // them.
    if (nome != QLatin1String("AIH_CID_PRI") && nome != QLatin1String("AIH_CID_MOR") && nome != QLatin1String("AIH_LQ_CID_IND")) return;
    // Compatibility with the realised procedure is refused only for the
    // attendances whose principal procedure asks it.
    if (atendimento.c("GRUPOSUS") == QLatin1String("04") || atendimento.c("PRINCIPAL") != QLatin1String("15010012")) return;
    // CIDPROC is searched by the code without its two-digit group, so mid(2, 8) turns "0310010039"
    // into "10010039". With no realised procedure the search text is empty, so the procedure has
    // to be set before the CID, as preencheNova does.
    const QString realizado = aihTexto(m_aih.findField(QStringLiteral("AIH_PROC_REA"))).trimmed();
    if (aihUmValor(QStringLiteral("SELECT COUNT(*) FROM CIDPROC WHERE CODIGOAMB = :P AND CID10 = :C"),
                   {{QStringLiteral("P"), realizado.mid(2, 8)}, {QStringLiteral("C"), cid}})
            .toInt() == 0)
        aihRecusa(ui::MsgKind::Error, QStringLiteral("CID não compatível, com procedimento"));
}

// Runs after a value has changed and fills or reminds about related fields. Its messages do not
// stop the user; the binding version of these demands is in checaAntesDeGravar. What it writes
// goes through the handlers of the target field in turn.
void Regras::depois(db::Field& f)
{
    const QString nome = f.fieldName().toUpper();
    const QString v = aihTexto(&f).trimmed();
    const auto campo = [this](const char* n) { return m_aih.fieldByName(QLatin1String(n)); };
    if (nome == QLatin1String("AIH_PROC_SOLIC")) {
        if (ProcedimentoParto(v)) {
            ui::information(QStringLiteral("Informe os dados referente ao parto."));
            // Fills only what is blank, so figures already typed survive a change of procedure.
            for (const char* n : {"AIH_N_VIVOS", "AIH_QT_SAI_ALTA"})
                if (aihTexto(campo(n)).trimmed().isEmpty()) campo(n)->setValue(QStringLiteral("1"));
            if (v == QLatin1String("0411010042") && campo("AIH_LQ_QT_FILHOS")->isNull()) campo("AIH_LQ_QT_FILHOS")->setValue(1);
        } else if (v == QLatin1String(kVasectomia) && campo("AIH_LQ_METODO1")->isNull()) {
            ui::information(QStringLiteral("Preencha o campo \"MET. CONTRACEPTIVO\"."));
        } else if (v == QLatin1String(kLaqueadura) &&
                   (campo("AIH_LQ_CID_IND")->isNull() || campo("AIH_LQ_METODO1")->isNull() || campo("AIH_LQ_METODO2")->isNull() ||
                    campo("AIH_LQ_QT_FILHOS")->isNull())) {
            ui::information(QStringLiteral(
                "Preencha o(s) campo(s) \"CID Laqueadura\", \"Met. Contraceptivo\", \"Met. Contraceptivo (Laq.)\", \"Quant. Filhos\"."));
        }
    } else if (nome == QLatin1String("AIH_PROC_REA")) {
        // Unlike the birth figures above, this replaces whatever reason the field held.
        if (ProcedimentoParto(v)) campo("AIH_MOT_COB")->setValue(QStringLiteral("61"));
    } else if (nome == QLatin1String("MED1") || nome == QLatin1String("MED2")) {
        // Clearing the doctor leaves the CPF field as it was. A doctor without a registered CPF
        // does the same, so the earlier number stays.
        if (f.isNull()) return;
        const QString cpf =
            aihUmValor(QStringLiteral("SELECT A_CPF FROM MEDICOS WHERE A_MEDICOS = :M"), {{QStringLiteral("M"), f.asInteger()}}).toString().trimmed();
        // MED1 feeds the requesting professional and MED2 the responsible one. The CPF is then
        // tested by valida like a typed one.
        if (!cpf.isEmpty()) campo(nome == QLatin1String("MED1") ? "AIH_DOC_MED_SOLIC" : "AIH_DOC_MED_RESP")->setValue(cpf);
    }
}

// Stops at the first problem, so the user mends one field at a time. The demands of the procedure
// come first, then the general list, then the patient's card and the requesting CPF. Returning
// normally lets the record be saved; with checaRegistro off nothing is tested.
void Regras::checaAntesDeGravar()
{
    if (!checaRegistro) return;
    // Two kinds of missing: this one also counts text made only of blanks, while nulo below asks
    // only whether the value is null. The general list uses this one and the procedure demands use
    // nulo.
    const auto vazio = [this](const char* n) { return aihTexto(m_aih.fieldByName(QLatin1String(n))).trimmed().isEmpty(); };
    const auto nulo = [this](const char* n) { return m_aih.fieldByName(QLatin1String(n))->isNull(); };
    const QString solicitado = aihTexto(m_aih.fieldByName(QStringLiteral("AIH_PROC_SOLIC"))).trimmed();
    using ui::MsgKind;
    // Each message puts the user on the field it names, on its page.
    const auto recusaEm = [this](const char* campo, MsgKind tipo, const QString& texto) {
        // The message is closed before the form moves to the field. mostraCampo is optional, and
        // calling an empty std::function would throw another exception in place of db::Abort,
        // hence the test.
        ui::showMessage(tipo, texto);
        if (mostraCampo) mostraCampo(QLatin1String(campo));
        throw db::Abort();
    };
    if (solicitado == QLatin1String(kVasectomia)) {
        if (nulo("AIH_LQ_METODO1"))
            recusaEm("AIH_LQ_METODO1", MsgKind::Information,
                     QStringLiteral("Para VASECTOMIA é obrigatório o preenchimento do campo \"MET. CONTRACEPTIVO\"."));
        if (nulo("AIH_LQ_QT_FILHOS"))
            recusaEm("AIH_LQ_QT_FILHOS", MsgKind::Information,
                     QStringLiteral("Para VASECTOMIA é obrigatório o preenchimento do campo \"Quant. de Filhos\"."));
    }
    if (solicitado == QLatin1String(kLaqueadura)) {
        if (nulo("AIH_LQ_CID_IND"))
            recusaEm("AIH_LQ_CID_IND", MsgKind::Information,
                     QStringLiteral("Para LAQUEADURA TUBARIA é obrigatório o preenchimento do campo CID Laqueadura"));
        if (nulo("AIH_LQ_METODO1"))
            recusaEm("AIH_LQ_METODO1", MsgKind::Information,
                     QStringLiteral("Para LAQUEADURA TUBARIA é obrigatório o preenchimento do campo Met. Contraceptivo"));
        if (nulo("AIH_LQ_METODO2"))
            recusaEm("AIH_LQ_METODO2", MsgKind::Information,
                     QStringLiteral("Para LAQUEADURA TUBARIA é obrigatório o preenchimento do campo Met. Contraceptivo (Laq.)"));
        if (nulo("AIH_LQ_QT_FILHOS"))
            recusaEm("AIH_LQ_QT_FILHOS", MsgKind::Information,
                     QStringLiteral("Para LAQUEADURA TUBARIA é obrigatório o preenchimento do campo Quantidade de Filhos"));
    }
    struct Exigido {
        const char* campo;
        const char* texto;
        MsgKind tipo;
    };
    // The order here is the order in which the user is asked. A new required field needs only a
    // new entry, provided the dataset has that field.
    static const Exigido exigidos[] = {
        {"AIH_PROC_SOLIC", "Favor Informar o código do Procedimento Principal.", MsgKind::Error},
        {"AIH_PROC_REA", "Favor Informar o código do Procedimento Realizado .", MsgKind::Error},
        {"AIH_MUDANCA_PROC", "Favor Informar a Mudança de Procedimento", MsgKind::Error},
        {"AIH_MODALIDADE", "Favor Informar a Modalidade", MsgKind::Error},
        {"AIH_CAR_INT", "Favor Informar o Carater de Atendimento", MsgKind::Error},
        {"AIH_CLINICA", "Favor Informar a Especialidade do Leito", MsgKind::Error},
        {"AIH_CID_PRI", "Favor Informar o Cid Principal", MsgKind::Error},
        {"AIH_MOT_COB", "Favor Informar o Motivo de Saída/Permanência", MsgKind::Error},
        {"AIH_DOC_MED_RESP", "Favor Informar CPF do Prof. Responsável", MsgKind::Error},
        {"AIH_PAC_COD_LOGR", "Favor Informar o Cód Logradouro", MsgKind::Error},
        {"AIH_NOME_RESP", "Favor Informar o Nome do Responsável", MsgKind::Warning},
        {"AIH_PAC_MUNICIPIO", "Favor Informar o Cód do Município", MsgKind::Warning},
        {"AIH_PAC_NACIO", "Favor Informar a Nacionalidade", MsgKind::Warning},
    };
    for (const Exigido& e : exigidos)
        if (vazio(e.campo)) recusaEm(e.campo, e.tipo, QString::fromUtf8(e.texto));
    const auto pede = [&recusaEm](const char* campo, const char* texto) { recusaEm(campo, MsgKind::Warning, QString::fromUtf8(texto)); };
    // The release code "002" in AIH_COD_AUT2 stands in for the card: with it the record is
    // accepted without a number. Any other content there leaves the card required.
    if (vazio("AIH_PAC_CNS") && aihTexto(m_aih.fieldByName(QStringLiteral("AIH_COD_AUT2"))).trimmed() != QLatin1String("002"))
        pede("AIH_PAC_CNS", "Favor Informar o Cartão Nacional de Saúde ou CPF!");
    if (vazio("AIH_DOC_MED_SOLIC")) pede("AIH_DOC_MED_SOLIC", "Favor Informar o CPF do Prof. Solic.!");
}

// Expects carrega to have been called and the dataset to be on a row open for editing. The order
// of the steps matters, because each value sets off the handlers from liga and later steps
// overwrite or build on what they wrote.
void Regras::preencheNova()
{
    db::DataSet& a = m_aih;
    const auto poe = [&a](const char* n, const QVariant& v) { a.fieldByName(QLatin1String(n))->setValue(v); };
    const auto vazio = [&a](const char* n) { return aihTexto(a.fieldByName(QLatin1String(n))).trimmed().isEmpty(); };
    const Atendimento& at = atendimento;
    // A refusal that is not caught closer by ends the filling at that step: what came before stays
    // in the row and the later steps do not run.
    try {
        // 1.
        poe("AIH_NUM_AIH", core::PreencheZerosInteiro(at.codigo, 13));
        // An empty user is stored as null, because toInt would turn it into user 0.
        poe("USER1", Sessao().UsuarioEmUso.isEmpty() ? QVariant() : QVariant(Sessao().UsuarioEmUso.toInt()));
        poe("DATA1", QDateTime::currentDateTime());
        poe("IP1", Arquivos::IPEstacao);
        poe("VERSAO1", Arquivos::VersaoSistema);
        poe("AIH_MODALIDADE", QStringLiteral("02"));
        // 2-4.
        const QString tipo = at.c("TIPOATEND1");
        // Only attendance types 6 to 9 decide the clinic: 6 gives medical clinic, 7 surgery, 8
        // obstetrics and 9 paediatrics, by the AIH_CLINICA table. For other types the field is
        // left alone for the user to fill.
        const QString clinica = tipo == QLatin1String("6")   ? QStringLiteral("03")
                                : tipo == QLatin1String("7") ? QStringLiteral("01")
                                : tipo == QLatin1String("8") ? QStringLiteral("02")
                                : tipo == QLatin1String("9") ? QStringLiteral("07")
                                                             : QString();
        if (!clinica.isEmpty()) poe("AIH_CLINICA", clinica);
        // Only origin 2 counts as urgency; any other, a blank one included, goes in as elective.
        poe("AIH_CAR_INT", at.c("ORIGEM") == QLatin1String("2") ? QStringLiteral("02") : QStringLiteral("01"));
        // This may not be the final reason: if the principal procedure is a birth, setting
        // AIH_PROC_REA below makes depois replace it with "61".
        if (!at.c("TIPOALTATISS").isEmpty()) poe("AIH_MOT_COB", at.c("TIPOALTATISS").left(2));
        // 5. The company's professionals: a wrong parameter is told and the filling goes on.
        for (auto [parametro, campo] : {std::pair{"ProfissionalAutorizador", "AIH_DOC_MED_AUTORIZADOR"},
                                        std::pair{"ProfissionalResponsavel", "AIH_DOC_MED_RESP"}}) {
            // A responsible professional set here wins over the attendance's own doctor, since
            // step 13 fills the field only if it is still blank.
            const QString valor = LeParametro(QLatin1String(parametro)).trimmed();
            if (valor.isEmpty()) continue;
            try {
                // A bad CPF brings two messages: the refusal from valida, then the one below
                // naming the parameter to correct. The local catch limits the damage to this one
                // field.
                poe(campo, valor);
            } catch (const db::Abort&) {
                ui::showMessage(ui::MsgKind::Error, QStringLiteral("O parametro %1 no cadastro da empresa está configurado errado. Favor corrigir")
                                                        .arg(QLatin1String(parametro)));
            }
        }
        // 6.
        poe("CODIGOCPS", at.codigo);
        poe("AIH_DT_INT", at.cps.value(QStringLiteral("A_DATAFAT")).toDate());
        // Without a discharge the field is left untouched. With one, valida compares it with the
        // same attendance, so only a DATASAIDA earlier than A_DATAFAT is refused.
        if (!at.cps.value(QStringLiteral("DATASAIDA")).isNull()) poe("AIH_DT_SAI", at.cps.value(QStringLiteral("DATASAIDA")).toDate());
        poe("AIH_SIT", QStringLiteral("0"));
        // 7.
        const QString principal = at.c("GRUPOSUS") + at.c("PRINCIPAL");
        // Joins group and code into the ten-digit form: "04" and "11010042" give "0411010042".
        // Setting the two fields sets off depois, which for a birth fills the figures and the
        // reason for leaving.
        if (!principal.isEmpty()) {
            poe("AIH_PROC_SOLIC", principal);
            poe("AIH_PROC_REA", principal);
        }
        // Has to follow the procedures, because checaCid may compare this CID with AIH_PROC_REA.
        if (!at.c("A_CID").isEmpty()) poe("AIH_CID_PRI", at.c("A_CID"));
        // 8.
        const QVariant autoriza = at.cps.value(QStringLiteral("DATAAUTORIZA"));
        // The issue date is the authorisation date, or A_DATAFAT when there was no authorisation.
        poe("AIH_DT_EMISS", (autoriza.isNull() ? at.cps.value(QStringLiteral("A_DATAFAT")) : autoriza).toDate());
        poe("AIH_IDENT", QStringLiteral("01"));
        poe("AIH_MUDANCA_PROC", QStringLiteral("2"));
        // 9. The first diagnosis of the attendance's list.
        const QString secundario =
            aihUmValor(QStringLiteral("SELECT FIRST 1 CID10 FROM CPS5 WHERE CODIGOCPS = :C ORDER BY SEQUENCIA"), {{QStringLiteral("C"), at.codigo}})
                .toString()
                .trimmed();
        if (!secundario.isEmpty()) poe("AIH_CID_SEC", secundario);
        // 10. The bed the attendance occupies today.
        const QString resumo = aihUmValor(QStringLiteral("SELECT FIRST 1 L.RESUMO FROM OCUPLEITO2020(CURRENT_DATE, 'S') O "
                                                         "JOIN LEITOS L ON (L.LEITO = O.CODLEITO) WHERE O.CODIGOCPS = :C"),
                                          {{QStringLiteral("C"), at.codigo}})
                                   .toString()
                                   .trimmed();
        // No occupied bed stores null. This is provisional: the bed recorded on the attendance
        // replaces it below if it has a NUMERO.
        poe("AIH_LEITO", resumo.isEmpty() ? QVariant() : QVariant(resumo));
        // 11. The patient.
        if (!at.paciente.isEmpty()) {
            poe("AIH_PAC_COD_LOGR", TipoLogradouro(at.p("ENDERECO")));
            poe("AIH_PRONT", core::PreencheZerosInteiro(at.paciente.value(QStringLiteral("CODIGOPAC")).toLongLong(), 15));
            poe("AIH_PAC_NOME", at.p("A_NOME"));
            poe("AIH_PAC_DT_NASC", at.paciente.value(QStringLiteral("NASC")).toDate());
            poe("AIH_PAC_BAIRRO", at.p("BAIRRO").left(30));
            poe("AIH_PAC_LOGR", at.p("ENDERECO").left(50));
            poe("AIH_PAC_UF", at.p("UF").left(2));
            // A refused CEP is left out and the rest of the patient is still filled; without this
            // catch the refusal would end the whole filling.
            try {
                poe("AIH_PAC_CEP", at.p("CEP"));
            } catch (const db::Abort&) {
                ui::showMessage(ui::MsgKind::Error, QStringLiteral("PROBLEMAS COM BD DO CEP"));
            }
            poe("AIH_PAC_SEXO", at.p("SEXO").left(1));
            poe("AIH_PAC_NOME_MAE", at.p("MAE"));
            // Takes the first number that is not empty, in this order, and stops there.
            for (const char* tel : {"TELEFONE", "CELULAR", "TELEFONE3"})
                if (!at.p(tel).isEmpty()) {
                    poe("AIH_PAC_TELEFONE", at.p(tel));
                    break;
                }
            poe("AIH_PAC_NUMERO", at.p("NUMERO").left(7));
            poe("AIH_PAC_COMPL", at.p("COMPLEMENTO").left(15).trimmed());
            // The town is searched only when both city and state are known, since the same town
            // name can exist in several states. The name must equal MUNNOMEX once in upper case.
            if (!at.p("CIDADE").isEmpty() && !at.p("UF").isEmpty()) {
                const QString mun = aihUmValor(QStringLiteral("SELECT FIRST 1 M.MUNCOD FROM CADMUN M JOIN CADUF U ON (U.UFCOD = M.UFCOD) "
                                                              "WHERE U.UFSIGLA = :UF AND M.MUNNOMEX = :CIDADE"),
                                               {{QStringLiteral("UF"), at.p("UF")}, {QStringLiteral("CIDADE"), at.p("CIDADE").toUpper()}})
                                        .toString()
                                        .trimmed();
                // A seven-digit code loses its check digit here; valida accepts the remaining six
                // because it also compares against the first six digits of the table. With no
                // match the field is not touched, as valida refuses a blank.
                if (!mun.isEmpty()) poe("AIH_PAC_MUNICIPIO", mun.left(6));
            }
            poe("AIH_ENFER", at.c("A_ALA").left(10));
            if (!at.c("A_LEITO").isEmpty()) {
                const QVariantMap leito = aihLinha(QStringLiteral("SELECT NUMERO FROM LEITOS WHERE LEITO = :L"),
                                                   {{QStringLiteral("L"), at.cps.value(QStringLiteral("A_LEITO"))}});
                if (!leito.isEmpty()) {
                    const QString numero = leito.value(QStringLiteral("NUMERO")).toString().trimmed();
                    // Overrides the bed found by today's occupancy. When NUMERO is blank the
                    // earlier value stays and the user is asked to complete the bed's record.
                    if (!numero.isEmpty()) poe("AIH_LEITO", numero);
                    else
                        ui::information(QStringLiteral("Por favor preencher o campo \"Número\" no cadastro do leito!\n"
                                                       "Que é equivalente ao número do leito na Regulação."));
                }
            }
            const QString raca = RacaCor(at.p("COR"));
            poe("AIH_PAC_RACA_COR", raca.isEmpty() ? QVariant() : QVariant(raca));
            poe("AIH_ORG_EMISSOR", LeParametro(QStringLiteral("OrgaoEmissorSUS")).left(10));
            // The identity card comes first, then the birth certificate. The types written beside
            // them, 2, 6 and 5, are codes of the AIH_PAC_TIPO_DOC table, so number and type must
            // always be changed together.
            if (!at.p("IDENTIDADE").isEmpty()) {
                poe("AIH_PAC_DOC", at.p("IDENTIDADE").left(11).trimmed());
                poe("AIH_PAC_TIPO_DOC", 2);
            } else if (!at.p("CERTIDAONASC").isEmpty()) {
                poe("AIH_PAC_DOC", at.p("CERTIDAONASC").left(32).trimmed());
                poe("AIH_PAC_TIPO_DOC", 6);
            } else {
                // With no document the number becomes eleven blanks, not null, and type 5 marks it
                // as unknown.
                poe("AIH_PAC_DOC", QString(11, QLatin1Char(' ')));
                poe("AIH_PAC_TIPO_DOC", 5);
            }
            // Comes after the other patient data, so if valida refuses the number those are
            // already in the row.
            poe("AIH_PAC_CNS", at.p("MATRICULA").left(15).trimmed());
        }
        // 12.
        if (vazio("AIH_NOME_RESP"))
            poe("AIH_NOME_RESP", Responsavel(at.paciente.value(QStringLiteral("NASC")).toDate(),
                                             at.cps.value(QStringLiteral("A_DATAFAT")).toDate(), at.p("MAE"), at.c("RESPONSAVEL"),
                                             at.p("SEGURADO")).left(70));
        // 13.
        if (vazio("AIH_DOC_MED_RESP") && !at.c("CPFMEDICO").isEmpty()) poe("AIH_DOC_MED_RESP", at.c("CPFMEDICO"));
        // 14.
        if (!at.c("SOLCREMEB").isEmpty() && !at.c("UFCREMEBSOL").isEmpty()) {
            // The registry number is searched together with its state, because the same number can
            // exist in more than one. Dots and dash are removed from the CPF, so "000.111.222-33"
            // becomes "00011122233", the bare digits the field holds.
            const QString cpf = aihUmValor(QStringLiteral("SELECT FIRST 1 CPF FROM MEDICOSOLICITANTE WHERE CRM = :CRM AND UF = :UF"),
                                           {{QStringLiteral("CRM"), at.c("SOLCREMEB")}, {QStringLiteral("UF"), at.c("UFCREMEBSOL")}})
                                    .toString()
                                    .remove(QLatin1Char('.'))
                                    .remove(QLatin1Char('-'))
                                    .trimmed();
            // When the professional is not found, the field keeps what it had, and
            // checaAntesDeGravar will ask for it if it is blank.
            if (!cpf.isEmpty()) poe("AIH_DOC_MED_SOLIC", cpf);
        }
        // 15-16.
        const QString partos = ProcedimentoParto(aihTexto(a.fieldByName(QStringLiteral("AIH_PROC_SOLIC"))).trimmed()) ? QStringLiteral("1")
                                                                                                                       : QStringLiteral("0");
        // Written in either case, so it replaces what depois put there: "1" for a birth and "0"
        // for any other procedure.
        poe("AIH_N_VIVOS", partos);
        poe("AIH_QT_SAI_ALTA", partos);
        for (const char* n : {"AIH_N_MORTOS", "AIH_QT_SAI_TRANSF", "AIH_QT_SAI_OBITO"}) poe(n, QStringLiteral("0"));
        // Goes through valida, so code 10 has to exist in NACIONALIDADE; as the last step, a
        // refusal here costs only this field.
        poe("AIH_PAC_NACIO", QStringLiteral("010"));
    } catch (const db::Abort&) {
        // The refusal was shown; the row stays open with what was filled.
    }
}

}  // namespace aih
