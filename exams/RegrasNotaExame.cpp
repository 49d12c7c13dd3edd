/*
 * Answers questions about exam orders from the database at the moment of the call, and refuses
 * values that break a rule. Most functions read one row through notaExameLinha and judge it with
 * notaExameTx, so a missing row and an empty column are handled alike. A refusal goes through
 * regra::recusa, which shows the message and throws, so the lines after it can count on the value
 * being accepted. checaProcedimento is the longest path: it takes the patient from
 * pacienteDoAtendimento, finds the procedure in the insurer's tables, tests sex, age and material,
 * and ends with avisoExameRepetido. The interval and date rules are plain arithmetic and touch no
 * database.
 */
#include "exams/RegrasNotaExame.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariantMap>
#include <algorithm>
#include <utility>

#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace notaexame {

namespace {

// The first row of a statement on the main database, by column name; empty
// when it finds none.
QVariantMap notaExameLinha(const QString& sql, const QList<std::pair<QString, QVariant>>& params = {})
{
    // The query is opened on the shared fiscal connection and its transaction, not on one of its
    // own, so the row is read as that transaction sees it.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (const auto& [nome, valor] : params) q.setParam(nome, valor);
    q.open();
    QVariantMap r;
    if (q.isEmpty()) return r;
    // The keys are the field names as the query reports them and the map is case sensitive, so a
    // caller must ask with the same spelling. Two columns of one name would leave the later value,
    // which is why computed columns carry an alias.
    for (int i = 0; i < q.fieldCount(); ++i) r.insert(q.field(i)->fieldName(), q.field(i)->value());
    return r;
}

// A column that is absent or null reads as an empty text, so a comparison with "S" comes out false
// without a separate test. Trimming keeps padding from breaking such comparisons.
QString notaExameTx(const QVariantMap& linha, const char* coluna) { return linha.value(QLatin1String(coluna)).toString().trimmed(); }

// Columns of the plain catalogue search. The mixed-table search spells out its own list, without
// JUSTIFICATIVA, so a column needed by the checks after both searches must be added in both
// places.
const char* const kNotaExameCamposServico =
    "CODIGOSERV, A_TIPO, TABELA, A_CODAMB, A_NOME, A_SEXO, A_MINIMO, A_MAXIMO, ATIVO, JUSTIFICATIVA";

// EXAMES1 columns handed to registro::comandos. A_NOME, A_CREMEB and UFCREMEB come from the joined
// MEDICOS and stay out; IMPRESSO and IMPORTADO are read by E1.* but are not listed either.
const char* const kNotaExameCabecalho[] = {"A_NOTAMED", "CODIGOCPS",  "A_MEDICOS",     "DATAHORA", "CODIGO",     "DATA1",         "A_CODIGO1", "DATA2",
                                           "A_CID",     "TIPOVISITA", "ESPECIALIDADE", "URGENTE",  "TRATAMENTO", "JUSTIFICATIVA", "RESULTADO"};

}  // namespace

void preparaPedidos(db::DataSet& ds)
{
    ds.setObjectName(QStringLiteral("Exames1"));
    ds.setSql(QStringList{QStringLiteral("SELECT E1.*, M.A_NOME, M.A_CREMEB, M.UFCREMEB"), QStringLiteral("FROM EXAMES1 E1"),
                          QStringLiteral("INNER JOIN MEDICOS M ON (M.A_MEDICOS = E1.A_MEDICOS)"),
                          QStringLiteral("WHERE E1.A_NOTAMED = ( SELECT MAX( A_NOTAMED ) FROM EXAMES1 )"), QStringLiteral("ORDER BY E1.A_NOTAMED")});
    QStringList colunas;
    for (const char* c : kNotaExameCabecalho) colunas << QLatin1String(c);
    registro::comandos(&ds, QStringLiteral("EXAMES1"), QStringLiteral("A_NOTAMED"), colunas);
    // The number is drawn by the save, inside its transaction: two stations
    // saving at once get two numbers, and each window then shows its own.
    ds.generatorField = {QStringLiteral("A_NOTAMED"), QStringLiteral("GEN_EXAMES1"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // The 3 is the position of the WHERE in the list above; adding or removing a line before it
    // means changing this number too. The parameter name must match the one inside the replacement
    // text.
    ds.insertedRowLine = {3, QStringLiteral("WHERE E1.A_NOTAMED = :NOVAEXAMES1"), QStringLiteral("NOVAEXAMES1")};
    for (const char* c : {"DATA1", "DATA2"}) ds.addField(QLatin1String(c))->displayFormat = QStringLiteral("dd/MM/yyyy");
    ds.addField(QStringLiteral("DATAHORA"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    // These three columns may not be left empty when the order is saved, and the label gives each
    // a readable name in place of the column's.
    for (const auto& [c, rotulo] : {std::pair{"CODIGOCPS", "Atendimento"}, std::pair{"A_MEDICOS", "Profissional"}, std::pair{"DATAHORA", "Data/Hora"}}) {
        db::Field* f = ds.addField(QLatin1String(c));
        f->required = true;
        f->displayLabel = QLatin1String(rotulo);
    }
}

Situacao situacao(qint64 nota)
{
    Situacao s;
    // One statement fetches the order's flags and both item counts, so they describe the same
    // moment. The counts are subqueries, so an order without items still returns its row, with
    // zeros.
    const QVariantMap l = notaExameLinha(
        QStringLiteral("SELECT E1.IMPRESSO, E1.IMPORTADO, "
                       "(SELECT COUNT(*) FROM EXAMES2 C WHERE C.A_NOTAMED = E1.A_NOTAMED AND C.USERCOLETA IS NOT NULL) AS COLETADOS, "
                       "(SELECT COUNT(*) FROM EXAMES2 D WHERE D.A_NOTAMED = E1.A_NOTAMED AND D.CPSIMPOR IS NOT NULL) AS DRENADOS "
                       "FROM EXAMES1 E1 WHERE E1.A_NOTAMED = :NOTA"),
        {{QStringLiteral("NOTA"), nota}});
    // An unknown order returns with every flag false, which looks like an order still free to
    // change; callers must test existe first.
    if (l.isEmpty()) return s;
    s.existe = true;
    s.impresso = notaExameTx(l, "IMPRESSO") == QLatin1String("S");
    s.importado = notaExameTx(l, "IMPORTADO") == QLatin1String("S");
    s.itemColetado = l.value(QStringLiteral("COLETADOS")).toInt() > 0;
    s.itemDrenado = l.value(QStringLiteral("DRENADOS")).toInt() > 0;
    return s;
}

bool itemColetado(qint64 sequencia)
{
    const QVariantMap l = notaExameLinha(QStringLiteral("SELECT USERCOLETA FROM EXAMES2 WHERE SEQUENCIA = :S"), {{QStringLiteral("S"), sequencia}});
    return !notaExameTx(l, "USERCOLETA").isEmpty();
}

QString recusaDataHora(const QDateTime& valor, const QDate& hoje)
{
    // An empty or invalid date is accepted here; whether it may stay empty is for the field's
    // required mark to decide.
    if (!valor.isValid()) return QString();
    const QDateTime inicio(hoje, QTime(0, 0));
    // The two limits are compared differently on purpose of the range. With today at 31 March, 1
    // March 00:00 is refused and 00:01 accepted, while 1 April 00:00 is accepted and 00:01
    // refused.
    if (valor <= inicio.addDays(-30)) return QStringLiteral("Data do exame não pode ser anterior a 30 dias da data atual");
    if (valor > inicio.addDays(1)) return QStringLiteral("Data do exame não pode ser após a 1 dias da data atual");
    return QString();
}

PacienteExame pacienteDoAtendimento(qint64 atendimento)
{
    PacienteExame p;
    // Zero or a negative number means no attendance, so the query is skipped and achado stays
    // false.
    if (atendimento <= 0) return p;
    const QVariantMap l = notaExameLinha(QStringLiteral("SELECT P.CODIGOPAC, P.A_NOME, P.APELIDO, P.SEXO, P.NASC, C1.CONVENIO, C1.CODIGOPLA, "
                                                        "C1.A_DATAFAT FROM PACIENTE P INNER JOIN CPS1 C1 ON (C1.CODIGOPAC = P.CODIGOPAC) "
                                                        "WHERE C1.CODIGOCPS = :CPS"),
                                         {{QStringLiteral("CPS"), atendimento}});
    if (l.isEmpty()) return p;
    p.achado = true;
    p.codigoPac = l.value(QStringLiteral("CODIGOPAC")).toInt();
    p.nome = notaExameTx(l, "A_NOME");
    p.nomeSocial = notaExameTx(l, "APELIDO");
    p.sexo = notaExameTx(l, "SEXO");
    p.nascimento = l.value(QStringLiteral("NASC")).toDateTime().date();
    p.convenio = l.value(QStringLiteral("CONVENIO")).toInt();
    p.plano = l.value(QStringLiteral("CODIGOPLA")).toInt();
    p.dataAtendimento = l.value(QStringLiteral("A_DATAFAT")).toDateTime().date();
    return p;
}

QString checaCID(const QString& cid, const QString& sexoPaciente)
{
    // The code is trimmed and put in upper case before the search, so "a09 " finds A09.
    const QVariantMap l = notaExameLinha(QStringLiteral("SELECT CID10, DESCR, RESTRSEXO FROM CID WHERE CID10 = :CID"),
                                         {{QStringLiteral("CID"), cid.trimmed().toUpper()}});
    if (l.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Cid-10 não cadastrado."));
    const QString restricao = notaExameTx(l, "RESTRSEXO");
    const QString sexo = sexoPaciente.trimmed().toUpper();
    // Restriction "1" refuses only a patient recorded as F and "3" only one recorded as M. A
    // patient with no sex recorded passes both, unlike in checaProcedimento.
    if (restricao == QLatin1String("1") && sexo == QLatin1String("F"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("CID-10 Exclusivo para Paciente do Sexo Masculino"));
    if (restricao == QLatin1String("3") && sexo == QLatin1String("M"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("CID-10 Exclusivo para Paciente do Sexo Feminino"));
    return notaExameTx(l, "DESCR");
}

QString avisoExameRepetido(const ItemExame& item)
{
    // An item without a group is compared as "00", the same value the query gives to a stored
    // null, so two items without a group match each other.
    const QString grupo = item.grupoSus.trimmed().isEmpty() ? QStringLiteral("00") : core::PreencheZeros(item.grupoSus.trimmed().toDouble(), 2);
    // The order's time of day is dropped on both sides: an order of 10 May 15:00 also finds one
    // made on 10 May 08:00. Of several matches, the latest order is the one named in the warning.
    const QVariantMap l = notaExameLinha(QStringLiteral("SELECT FIRST 1 E2.A_NOTAMED FROM EXAMES2 E2 "
                                                        "INNER JOIN EXAMES1 E1 ON (E1.A_NOTAMED = E2.A_NOTAMED) "
                                                        "WHERE E1.CODIGOCPS = :CPS AND CAST(E1.DATAHORA AS DATE) >= :DIA "
                                                        "AND COALESCE(E2.GRUPOSUS, '00') = :GRUPO AND E2.CODIGOAMB = :CODIGO "
                                                        "ORDER BY E1.DATAHORA DESC"),
                                         {{QStringLiteral("CPS"), item.atendimento},
                                          {QStringLiteral("DIA"), item.dataPedido.date()},
                                          {QStringLiteral("GRUPO"), grupo},
                                          {QStringLiteral("CODIGO"), item.codigo.trimmed()}});
    if (l.isEmpty()) return QString();
    return QStringLiteral("Já existe exame cadastrado em menos de 48 horas\rExame nº ") + notaExameTx(l, "A_NOTAMED") +
           QStringLiteral("\rIsso é apenas um aviso");
}

ProcedimentoExame checaProcedimento(const ItemExame& item)
{
    ProcedimentoExame r;
    const QString codigo = item.codigo.trimmed();
    if (codigo.isEmpty()) db::abort();
    // The surgical team's fees are taken as they are.
    if (codigo == QLatin1String("17120012") || codigo == QLatin1String("17120020") || codigo == QLatin1String("17120039")) {
        // The result carries no key, name or table in this case, so callers must look at livre
        // before using them.
        r.livre = true;
        return r;
    }
    // The attendance supplies the insurer and plan that choose the price table, and the sex, birth
    // and date used by the later tests, so nothing can be checked without it.
    const PacienteExame pac = pacienteDoAtendimento(item.atendimento);
    if (!pac.achado) regra::recusa(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
    const QVariantMap conv = notaExameLinha(QStringLiteral("SELECT TABHON, TABTAXA, TABELAMISTA FROM CONVENIO WHERE CONVENIO = :C"),
                                            {{QStringLiteral("C"), pac.convenio}});
    QVariantMap servico;
    if (notaExameTx(conv, "TABELAMISTA") != QLatin1String("S")) {
        // The honorarium table first, then the fee table; an item that has
        // its catalogue key already is matched by it too.
        const QVariant serv = item.codigoServ.isNull() || item.codigoServ.toInt() == 0 ? QVariant() : QVariant(item.codigoServ.toInt());
        // The first table with a match ends the search, so a code present in both is taken from
        // TABHON. When the item has a catalogue key, both key and code must agree.
        for (const char* tabela : {"TABHON", "TABTAXA"}) {
            QString sql = QStringLiteral("SELECT FIRST 1 %1 FROM SERVICOS WHERE TABELA = :TABELA").arg(QLatin1String(kNotaExameCamposServico));
            QList<std::pair<QString, QVariant>> p{{QStringLiteral("TABELA"), conv.value(QLatin1String(tabela)).toInt()},
                                                 {QStringLiteral("CODIGO"), codigo}};
            if (serv.isValid()) {
                sql += QStringLiteral(" AND CODIGOSERV = :SERV");
                p.append({QStringLiteral("SERV"), serv});
            }
            sql += QStringLiteral(" AND A_CODAMB = :CODIGO");
            servico = notaExameLinha(sql, p);
            if (!servico.isEmpty()) break;
        }
        if (servico.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimento/Taxa não Cadastrado!"));
        if (notaExameTx(servico, "ATIVO") == QLatin1String("N"))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimento não ativo para utilização"));
        // This is a warning, not a refusal: the check goes on and the item may still be accepted.
        if (notaExameTx(servico, "JUSTIFICATIVA") == QLatin1String("S"))
            ui::error(QStringLiteral("Procedimento ") + notaExameTx(servico, "A_NOME") + QStringLiteral("\rprecisa de justificativa profissional!\r") +
                      QStringLiteral("Definição na tabela Honorário nº ") + notaExameTx(conv, "TABHON") + QStringLiteral(" ou Tabela Taxa nº ") +
                      notaExameTx(conv, "TABTAXA"));
    } else {
        // The insurer's mixed table: the catalogue as it applies at the
        // order's date and for the attendance's plan.
        const QList<std::pair<QString, QVariant>> p{{QStringLiteral("CONVENIO"), pac.convenio},
                                                    {QStringLiteral("DATA"), item.dataPedido.date()},
                                                    {QStringLiteral("CODIGOPLA"), pac.plano},
                                                    {QStringLiteral("CODIGO"), codigo}};
        // The first search ignores ATIVO so that a code absent from the insurer's table and a code
        // present but blocked get different messages.
        const QVariantMap vigente = notaExameLinha(QStringLiteral("SELECT FIRST 1 TABELA FROM SERVICOSCONVENIO(:CONVENIO, :DATA, :CODIGOPLA) "
                                                                  "WHERE A_CODAMB = :CODIGO ORDER BY A_NOME DESC"),
                                                   p);
        if (vigente.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimento não Cadastrado ou não esta mais em vigência"));
        r.tabela = vigente.value(QStringLiteral("TABELA")).toInt();
        // The table found is also left in the shared data module, before the ATIVO test, so it
        // changes even when the item is then refused.
        if (Dados()) Dados()->TabProc = r.tabela;
        // IS DISTINCT FROM lets a null ATIVO through, which a plain <> would drop.
        servico = notaExameLinha(QStringLiteral("SELECT FIRST 1 CODIGOSERV, A_TIPO, TABELA, A_CODAMB, A_NOME, A_SEXO, A_MINIMO, A_MAXIMO, ATIVO "
                                                "FROM SERVICOSCONVENIO(:CONVENIO, :DATA, :CODIGOPLA) "
                                                "WHERE ATIVO IS DISTINCT FROM 'N' AND ATIVO IS DISTINCT FROM 'P' AND A_CODAMB = :CODIGO"),
                                 p);
        // Present in the insurer's table but not to be used: said here, not
        // left to a nameless item the save refuses.
        if (servico.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimento não ativo para utilização"));
    }
    r.nome = notaExameTx(servico, "A_NOME");
    r.codigoServ = servico.value(QStringLiteral("CODIGOSERV")).toInt();
    // The mixed branch has already set the table; this fills it for the plain branch.
    if (!r.tabela) r.tabela = servico.value(QStringLiteral("TABELA")).toInt();

    const QString restricao = notaExameTx(servico, "A_SEXO").toUpper();
    const QString sexo = pac.sexo.toUpper();
    // Only an exact match passes a restricted procedure, so a patient with no sex recorded is
    // refused for both F and M.
    if (restricao == QLatin1String("F") && sexo != QLatin1String("F"))
        regra::recusa(ui::MsgKind::Error,
                      QStringLiteral("Imcopatibilidade procedimento X sexo do Paciente\rProcedimento indicado apenas p/ o sexo feminino"));
    if (restricao == QLatin1String("M") && sexo != QLatin1String("M"))
        regra::recusa(ui::MsgKind::Error,
                      QStringLiteral("Imcopatibilidade procedimento X sexo do Paciente\rProcedimento indicado apenas p/ o sexo masculino"));

    const QVariant minimo = servico.value(QStringLiteral("A_MINIMO"));
    const QVariant maximo = servico.value(QStringLiteral("A_MAXIMO"));
    // The age is taken at the attendance's date, not today. An unknown birth date counts as age 0,
    // so a procedure with a minimum of 18 is refused.
    const int idade = pac.nascimento.isValid() ? core::CalculaIdade(pac.nascimento, pac.dataAtendimento) : 0;
    // A limit the catalogue leaves empty limits nothing.
    if ((!minimo.isNull() && idade < minimo.toInt()) || (!maximo.isNull() && idade > maximo.toInt()))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Imcopatibilidade Procedimento x Idade do Paciente\rProcedimento indicado apenas p/ idade >= ") +
                                              minimo.toString() + QStringLiteral(" e <= ") + maximo.toString() +
                                              QStringLiteral("\rA Idade do Paciente na data do Atendimento é de ") + QString::number(idade));

    const QString material = item.material.toString().trimmed();
    if (!material.isEmpty()) {
        // The material is optional, but one that is given must exist; the message is of the
        // information kind and still stops the item.
        const QVariantMap m = notaExameLinha(QStringLiteral("SELECT NOME FROM MATCOLETA WHERE INDICE = :M"), {{QStringLiteral("M"), material.toInt()}});
        if (m.isEmpty()) regra::recusa(ui::MsgKind::Information, QStringLiteral("Material não Cadastrado"));
    }
    // The warning comes last, so it is shown only for an item that passed every refusal above.
    const QString aviso = avisoExameRepetido(item);
    if (!aviso.isEmpty()) ui::information(aviso);
    return r;
}

bool exigeMnemonico(const QString& codigo)
{
    // The standard reports whose range of codes holds the item's code.
    const QVariantMap l = notaExameLinha(QStringLiteral("SELECT FIRST 1 L.OBRIGATORIO_MNM FROM LAUDOPADRX L "
                                                        "INNER JOIN VINCULORX V ON (V.NUMEROLAUDO = L.INDICE) "
                                                        "WHERE V.A_CODAMB1 <= :C AND V.A_CODAMB2 >= :C"),
                                         {{QStringLiteral("C"), codigo.trimmed()}});
    // A code with no linked report gives an empty row and so the answer false.
    return notaExameTx(l, "OBRIGATORIO_MNM") == QLatin1String("S");
}

std::optional<int> quantidadePorHorario(const QDateTime& inicio, const QDateTime& fim, Cobranca tipo)
{
    const int horas = core::HorasDecorridas(inicio, fim);
    if (horas <= 0) return std::nullopt;
    // Days and time of day are added separately, so an interval past midnight works: 22:00 to
    // 01:20 is 86400 - 74400 = 12000 seconds, or 200 minutes, leaving 20 beyond the hours.
    const qint64 minutos = (inicio.date().daysTo(fim.date()) * 86400 + inicio.time().secsTo(fim.time())) / 60;
    const int resto = static_cast<int>(minutos % 60);
    // Fifteen minutes or more beyond the whole hours charge one hour more,
    // two when the interval began after the quarter.
    const int horasCobradas = resto < 15 ? horas : horas + (inicio.time().minute() < 15 ? 1 : 2);
    int periodo = 1;
    switch (tipo) {
        case Cobranca::Hora: return horasCobradas;
        case Cobranca::SeisHoras: periodo = 6; break;
        case Cobranca::DozeHoras: periodo = 12; break;
        case Cobranca::Diaria: periodo = 24; break;
    }
    // An interval shorter than the period still charges the period begun.
    return std::max(1, horasCobradas / periodo);
}

QString colunaEdicao(const QString& padrao)
{
    static const char* const colunas[] = {"AMB90", "AMB92", "AMB96", "AMB99", "CBHPM03", "CBHPM04", "SUS"};
    const QString p = padrao.trimmed();
    if (p.size() != 1) return QString();
    // The digit becomes an index from 0: "3" gives 2, AMB96. "0" gives -1 and "8" gives 7, both
    // outside the list and answered with an empty text.
    const int i = p.at(0).unicode() - u'1';
    return i >= 0 && i < 7 ? QLatin1String(colunas[i]) : QString();
}

}  // namespace notaexame
