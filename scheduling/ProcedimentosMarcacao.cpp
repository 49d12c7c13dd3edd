/*
 * Decides whether a procedure may be added to an appointment and writes or deletes its row. The
 * check gathers the appointment, its insurer, the catalogue entry and the patient by single-row
 * reads, and stops at the first rule that refuses. Inclusion runs that check first and then opens
 * a transaction unit. Inclusion and removal both compare the slot with what the user saw before
 * they write, and they answer with a text that is empty on success.
 */
#include "scheduling/ProcedimentosMarcacao.h"

#include <QtCore/QDate>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include "core/Datas.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace procmarc {

const char* const NaoCadastrado = "Procedimento não Cadastrado!\nInforme o procedimento!";
const char* const Inativo = "Procedimento não esta ATIVO para Cobrança na tabela do Convênio";
const char* const SexoFeminino = "Imcopatibilidade Procedimento x Sexo do Paciente\nProcedimento indicado apenas p/ o Sexo Feminino";
const char* const SexoMasculino = "Imcopatibilidade Procedimento x Sexo do Paciente\nProcedimento indicado apenas p/ o Sexo Masculino";
const char* const NaoAutorizado = "Procedimento não autorizado para esse convênio";
const char* const PrecisaAutorizacao = "Precisa Solicitar Autorização Previa";

// The arguments fill the text in the order minimum, maximum, age. With 12, 18 and 9 it reads ">=
// 12 e <= 18" and then "de 9".
QString idadeFora(int minimo, int maximo, int idade)
{
    return QStringLiteral("Imcopatibilidade Procedimento x Idade do Paciente\nProcedimento indicado apenas p/ idade >= %1 e <= %2\n"
                          "A Idade do Paciente na data do Atendimento é de %3")
        .arg(minimo)
        .arg(maximo)
        .arg(idade);
}

namespace {

// Copies the first row into a map, so its values can be used after the query is closed. With no
// row the map is empty, and callers then read missing columns as empty text, 0 or an invalid date
// instead of testing for it.
QVariantMap pmLinha(const QStringList& sql, const QVariantMap& params)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap r;
    if (!q.isEmpty())
        for (const QString& nome : q.fieldNames()) r.insert(nome, q.fieldByName(nome)->value());
    q.close();
    return r;
}

// Trims the value, so padded columns compare equal to the literals used in the rules. A missing or
// null column gives an empty text.
QString pmTexto(const QVariantMap& m, const char* nome) { return m.value(QLatin1String(nome)).toString().trimmed(); }

}  // namespace

// The checks run in the order catalogue entry, active flag, sex, age and insurer rule. A refusal
// leaves aceito false and sets recusa. The service's key and name are filled in just before
// acceptance.
Validacao valida(int numero, const QString& procediemnto)
{
    Validacao v;
    const QString valor = procediemnto.trimmed();
    if (valor.isEmpty()) {
        v.aceito = true;
        return v;
    }
    // More than eight characters are split into two for the group and the rest for the code:
    // "0301010072" gives "03" and "01010072". With eight or fewer both stay empty, and the check
    // ends as not registered.
    const QString grupo = valor.size() > 8 ? valor.left(2) : QString();
    const QString codigo = valor.size() > 8 ? valor.mid(2) : QString();
    // The automatic fee lines are taken as they come.
    if (codigo == QLatin1String("17120000") || codigo == QLatin1String("17120012") || codigo == QLatin1String("17120020") ||
        codigo == QLatin1String("17120039")) {
        v.aceito = true;
        return v;
    }
    // An appointment that is not found gives insurer 0, no patient and an invalid date. The
    // patient and insurer checks below are then skipped.
    const QVariantMap m = pmLinha({QStringLiteral("SELECT NUMERO, CODIGOPAC, CONVENIO, DATA FROM MARCACAO WHERE NUMERO = :NUMERO")},
                                  {{QStringLiteral("NUMERO"), numero}});
    const int convenio = m.value(QStringLiteral("CONVENIO")).toInt();
    const QDate dia = m.value(QStringLiteral("DATA")).toDate();
    const QVariantMap conv = pmLinha({QStringLiteral("SELECT TABELAMISTA, FROMCONVENIO, TABHON FROM CONVENIO WHERE CONVENIO = :C")},
                                     {{QStringLiteral("C"), convenio}});
    const QString colunas = QStringLiteral("SELECT CODIGOSERV, A_TIPO, ATIVO, TABELA, A_CODAMB, A_NOME, A_SEXO, A_MINIMO, A_MAXIMO, "
                                           "AUTORIZACAO, OBSERVACAO");
    QVariantMap s;
    if (!codigo.isEmpty()) {
        QVariantMap p{{QStringLiteral("COD"), codigo}};
        // Chooses where the code is looked up. An insurer with a mixed table uses SERVICOSCONVENIO
        // for the appointment's day. Four fixed codes are found in SERVICOS whatever their table.
        // The rest must belong to the insurer's own table.
        if (pmTexto(conv, "TABELAMISTA") == QLatin1String("S")) {
            p.insert(QStringLiteral("CONV"), convenio);
            p.insert(QStringLiteral("DIA"), dia);
            s = pmLinha({colunas + QStringLiteral(" FROM SERVICOSCONVENIO(:CONV, :DIA, 1)"), QStringLiteral("WHERE A_CODAMB = :COD")}, p);
        } else if (codigo == QLatin1String("00010410") || codigo == QLatin1String("00010014") || codigo == QLatin1String("01010014") ||
                   codigo == QLatin1String("10101020")) {
            s = pmLinha({colunas + QStringLiteral(" FROM SERVICOS"), QStringLiteral("WHERE A_CODAMB = :COD")}, p);
        } else {
            p.insert(QStringLiteral("TAB"), conv.value(QStringLiteral("TABHON")).toInt());
            // For an insurer of kind 10 the group is part of the key, so the same code under
            // another group is not accepted.
            if (conv.value(QStringLiteral("FROMCONVENIO")).toInt() == 10) {
                p.insert(QStringLiteral("GRUPO"), grupo);
                s = pmLinha({colunas + QStringLiteral(" FROM SERVICOS"),
                             QStringLiteral("WHERE A_CODAMB = :COD AND GRUPOSUS = :GRUPO AND TABELA = :TAB")},
                            p);
            } else {
                s = pmLinha({colunas + QStringLiteral(" FROM SERVICOS"), QStringLiteral("WHERE A_CODAMB = :COD AND TABELA = :TAB")}, p);
            }
        }
    }
    if (s.isEmpty()) {
        v.recusa = QString::fromUtf8(NaoCadastrado);
        return v;
    }
    // An explicit "N" refuses. An empty flag passes as active.
    if (pmTexto(s, "ATIVO") == QLatin1String("N")) {
        v.recusa = QString::fromUtf8(Inativo);
        return v;
    }
    const int codigopac = m.value(QStringLiteral("CODIGOPAC")).toInt();
    // Sex and age are checked for a registered patient. A slot that holds just a name, with code
    // 0, skips both.
    if (codigopac != 0) {
        const QVariantMap pac = pmLinha({QStringLiteral("SELECT NASC, SEXO FROM PACIENTE WHERE CODIGOPAC = :C")}, {{QStringLiteral("C"), codigopac}});
        const QString sexo = pmTexto(pac, "SEXO");
        // A patient whose sex is not recorded is refused too, since an empty text differs from "F"
        // as well as from "M".
        if (pmTexto(s, "A_SEXO") == QLatin1String("F") && sexo != QLatin1String("F")) {
            v.recusa = QString::fromUtf8(SexoFeminino);
            return v;
        }
        if (pmTexto(s, "A_SEXO") == QLatin1String("M") && sexo != QLatin1String("M")) {
            v.recusa = QString::fromUtf8(SexoMasculino);
            return v;
        }
        const QDate nasc = pac.value(QStringLiteral("NASC")).toDate();
        // A bound the catalogue leaves empty does not limit; both at 0 mean
        // no bounds were set for the service.
        const QVariant vMin = s.value(QStringLiteral("A_MINIMO")), vMax = s.value(QStringLiteral("A_MAXIMO"));
        const bool semLimites = vMin.toInt() == 0 && vMax.toInt() == 0;
        if (nasc.isValid() && dia.isValid() && !semLimites) {
            // The age is the one on the appointment's day, not today's. With a minimum of 12 and
            // an empty maximum, age 10 is refused and age 80 passes.
            const int idade = core::CalculaIdadeAnos(nasc, dia);
            const bool abaixo = !vMin.isNull() && idade < vMin.toInt();
            const bool acima = !vMax.isNull() && idade > vMax.toInt();
            if (abaixo || acima) {
                v.recusa = idadeFora(vMin.toInt(), vMax.toInt(), idade);
                return v;
            }
        }
    }
    if (!pmTexto(s, "OBSERVACAO").isEmpty()) v.avisos << pmTexto(s, "OBSERVACAO");
    if (convenio != 0) {
        // The rule covers a range of codes with both ends included. When several ranges hold the
        // code, the one with the lowest INDICE decides.
        const QVariantMap regra = pmLinha({QStringLiteral("SELECT FIRST 1 OBSERVACAO, CODIGOAMB1, CODIGOAMB2, AUTORIZA FROM SERVCONVENIO"),
                                           QStringLiteral("WHERE CONVENIO = :C AND CODIGOAMB1 <= :COD AND CODIGOAMB2 >= :COD ORDER BY INDICE")},
                                          {{QStringLiteral("C"), convenio}, {QStringLiteral("COD"), codigo}});
        const QString obs = pmTexto(regra, "OBSERVACAO");
        // "B" blocks the procedure and its remark joins the refusal. "S" lets it pass with a
        // notice, and a remark becomes a notice of its own.
        if (pmTexto(regra, "AUTORIZA") == QLatin1String("B")) {
            v.recusa = obs.isEmpty() ? QString::fromUtf8(NaoAutorizado)
                                     : QStringLiteral("Mensagem Importante\n") + QString::fromUtf8(NaoAutorizado) + QLatin1Char('\n') + obs;
            return v;
        }
        if (pmTexto(regra, "AUTORIZA") == QLatin1String("S")) v.avisos << QString::fromUtf8(PrecisaAutorizacao);
        if (!obs.isEmpty()) v.avisos << QStringLiteral("Mensagem Importante\n") + obs;
    }
    v.codigoServ = s.value(QStringLiteral("CODIGOSERV")).toInt();
    v.nome = pmTexto(s, "A_NOME");
    v.aceito = true;
    return v;
}

QString inclui(int numero, const QString& procediemnto, int quantidade, QStringList* avisos, const opmarc::Exibido& visto)
{
    // The check runs before the unit opens, so its reads and a refusal leave the appointment's
    // transaction alone. An empty code answers success without writing a row.
    const Validacao v = valida(numero, procediemnto);
    if (!v.aceito) return v.recusa;
    if (avisos) *avisos = v.avisos;
    if (procediemnto.trimmed().isEmpty()) return QString();
    db::TransactionUnit unidade(SGBD()->TransFatura);
    // Returning here skips store(), and the insertion below has not run yet.
    if (const QString mudou = opmarc::confereExibido(opmarc::bancoPrincipal(), numero, visto); !mudou.isEmpty()) return mudou;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("INSERT INTO MARCACAO_PROC (ID_MARCACAO, ID_SERVICO, PROCEDIEMNTO, QTDE) VALUES (:M, :S, :P, :Q)"));
    q.setParam(QStringLiteral("M"), numero);
    q.setParam(QStringLiteral("S"), v.codigoServ);
    // The text is stored with its group, as typed. The service's key goes into its own column and
    // is 0 for the automatic fee lines.
    q.setParam(QStringLiteral("P"), procediemnto.trimmed());
    q.setParam(QStringLiteral("Q"), quantidade < 1 ? 1 : quantidade);
    q.execSQL();
    unidade.store();
    return QString();
}

QString exclui(int idMarcacaoProc, int numero, const opmarc::Exibido& visto)
{
    // The row is deleted by its own key. The appointment number serves the comparison with what
    // the user saw, not the deletion.
    db::TransactionUnit unidade(SGBD()->TransFatura);
    if (const QString mudou = opmarc::confereExibido(opmarc::bancoPrincipal(), numero, visto); !mudou.isEmpty()) return mudou;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("DELETE FROM MARCACAO_PROC WHERE ID_MARCACAOPROC = :ID"));
    q.setParam(QStringLiteral("ID"), idMarcacaoProc);
    q.execSQL();
    unidade.store();
    return QString();
}

}  // namespace procmarc
