/*
 * Merges a duplicate patient into the one on screen, behind a chain of checks of which each can
 * end the work before anything is written. The surviving record comes from the shared dataset's
 * current row, the duplicate from a query by the typed code, and both are put in the same plain
 * struct so that they can be compared field by field. Only after the user confirms and the four
 * fields agree does a stored procedure do the merge, inside a local transaction. The text it
 * returns is shown once the commit is done.
 */
#include "patients/UnirPacientes.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <cmath>
#include <optional>

#include "data/Acessos.h"
#include "data/Dados.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace {

// The right a user needs to merge patients (a permission of the catalogue).
const QString kUnirPrograma = QStringLiteral("Unificar Pacientes");

// One side of the comparison. A null birth date is kept as a flag of its own, true until a date is
// read, so that no real date has to stand for "none".
struct UnirDadosPaciente {
    QString codigo, nome, mae, endereco;
    QDateTime nasc;
    bool nascNulo = true;
};

// A null field pointer reads as empty text, so it compares like a blank column.
QString unirTexto(db::Field* f) { return f ? f->asString() : QString(); }

// Needs the query open on the patient's row. The code is passed in because the SELECT does not
// fetch it.
UnirDadosPaciente unirLe(const db::Query& q, const QString& codigo)
{
    UnirDadosPaciente p;
    p.codigo = codigo;
    p.nome = unirTexto(q.fieldByName(QStringLiteral("A_NOME")));
    p.mae = unirTexto(q.fieldByName(QStringLiteral("MAE")));
    p.endereco = unirTexto(q.fieldByName(QStringLiteral("ENDERECO")));
    if (db::Field* n = q.fieldByName(QStringLiteral("NASC")); n && !n->isNull()) {
        p.nasc = n->asDateTime();
        p.nascNulo = false;
    }
    return p;
}

QString unirData(const UnirDadosPaciente& p) { return p.nascNulo ? QString() : p.nasc.toString(QStringLiteral("dd/MM/yyyy")); }

// Ignores case and outer blanks only: " Maria " equals "MARIA", but "José" and "JOSE" differ, and
// so do names with one and two blanks between the words. Two empty texts are equal.
bool unirIguais(const QString& a, const QString& b) { return a.trimmed().toUpper() == b.trimmed().toUpper(); }

const QString kUnirPrefixo = QStringLiteral("Para unificação dos dados do paciente os campos: ");

// Every comparison runs and warns on its own; true when all four match.
bool unirComparaRegistros(const UnirDadosPaciente& destino, const UnirDadosPaciente& origem)
{
    // Differences only ever turn this false and nothing returns early, so the user sees up to four
    // warnings in one go and can correct them all before trying again.
    bool iguais = true;
    if (!unirIguais(destino.nome, origem.nome)) {
        ui::warning(kUnirPrefixo + QStringLiteral("Nome deve ser exatamente iguais.\rCerto:  ") + destino.nome.trimmed()
                    + QStringLiteral("\rErrado: ") + origem.nome.trimmed());
        iguais = false;
    }
    // Two null dates pass, since both flags are true and both dates are still default-built; a
    // null against a real date fails on the flags.
    if (destino.nascNulo != origem.nascNulo || destino.nasc != origem.nasc) {
        ui::warning(kUnirPrefixo + QStringLiteral("Nascimento devem ser exatamente iguais.\rCerto:  ") + unirData(destino)
                    + QStringLiteral("\rErrado: ") + unirData(origem));
        iguais = false;
    }
    if (!unirIguais(destino.mae, origem.mae)) {
        ui::warning(kUnirPrefixo + QStringLiteral("Mãe devem ser exatamente iguais.\rCerto:  ") + destino.mae.trimmed()
                    + QStringLiteral("\rErrado: ") + origem.mae.trimmed());
        iguais = false;
    }
    if (!unirIguais(destino.endereco, origem.endereco)) {
        ui::warning(kUnirPrefixo + QStringLiteral("Endereço deve ser exatamente iguais.\rCerto:  ") + destino.endereco.trimmed()
                    + QStringLiteral("\rErrado: ") + origem.endereco.trimmed());
        iguais = false;
    }
    return iguais;
}

}  // namespace

void UnificarPacientes()
{
    TDados* d = Dados();
    db::DataSet* paciente = d ? DadosPacientes()->Paciente : nullptr;
    // Without an open patient there is no destination, so the call ends without a message.
    if (!paciente || !paciente->active() || paciente->isEmpty()) return;

    if (!ChecaAcessoPrograma(kUnirPrograma, 0, 0, 0, QStringLiteral("P"))) {
        ui::warning(QStringLiteral("Você não tem permissão de acesso a: '") + kUnirPrograma
                    + QStringLiteral("'.\rEntre em contato com o administrador do sistema"));
        return;
    }

    const std::optional<QString> resposta = ui::inputBox(QStringLiteral("Cód do Paciente Duplicado"), QStringLiteral("Cód do Paciente"));
    if (!resposta || resposta->trimmed().isEmpty()) return;

    // The typed code reaches the database only as a number; anything else finds nobody.
    bool numero = false;
    const qlonglong origemCodigo = resposta->trimmed().toLongLong(&numero);
    // The code is read as floating point and rounded to the nearest, so 900.9999 gives 901 where a
    // plain cast would cut it to 900.
    const qlonglong destinoCodigo = std::llround(paciente->fieldByName(QStringLiteral("CODIGOPAC"))->asFloat());
    // A failed conversion leaves 0 in origemCodigo; testing numero first keeps text such as "12a"
    // from being taken for a patient whose code is 0.
    if (numero && origemCodigo == destinoCodigo) {
        ui::warning(QStringLiteral("O paciente duplicado é o próprio paciente da ficha.\rInforme o código de outro paciente."));
        return;
    }

    UnirDadosPaciente origem;
    {
        db::Query q;
        NaPrincipal(q);
        q.setSql(QStringList{QStringLiteral("SELECT A_NOME, NASC, MAE, ENDERECO FROM paciente"),
                             QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC")});
        q.setParam(QStringLiteral("CODIGOPAC"), numero ? origemCodigo : 0);
        q.open();
        if (q.isEmpty()) {
            q.close();
            ui::warning(QStringLiteral("Paciente não encontrado"));
            return;
        }
        origem = unirLe(q, QString::number(origemCodigo));
        q.close();
    }
    UnirDadosPaciente destino;
    destino.codigo = QString::number(destinoCodigo);
    destino.nome = paciente->fieldByName(QStringLiteral("A_NOME"))->asString();
    destino.mae = paciente->fieldByName(QStringLiteral("MAE"))->asString();
    destino.endereco = paciente->fieldByName(QStringLiteral("ENDERECO"))->asString();
    if (db::Field* n = paciente->fieldByName(QStringLiteral("NASC")); !n->isNull()) {
        destino.nasc = n->asDateTime();
        destino.nascNulo = false;
    }

    if (!ui::confirm(QStringLiteral("Você gostaria realmente de Unificar os Prontuários?\rProntuário Origem:\r") + origem.codigo
                     + QLatin1Char('-') + origem.nome + QStringLiteral("\rProntuário Destino:\r") + destino.codigo + QLatin1Char('-')
                     + destino.nome))
        return;

    // Runs after the confirmation, so a Yes alone does not start the merge: one differing field is
    // enough to stop it here.
    if (!unirComparaRegistros(destino, origem)) return;

    // The whole merge is one transaction of its own: it commits together or,
    // on any error, the transaction is rolled back when it goes.
    TSGBD* sgbd = SGBD();
    db::Transaction transacao(sgbd->Fatura);
    QString detalhe;
    {
        // The block ends the query before the commit below, and the query goes before the
        // transaction it works in.
        db::Query q(sgbd->Fatura, &transacao);
        // This SELECT is the merge itself: reading from the procedure runs it, so opening it is a
        // write and belongs in this transaction.
        q.setSql(QStringLiteral("SELECT DETALHE FROM UNIPACIENTE(:ORIGEM, :DESTINO)"));
        // The direction matters: ORIGEM is the record that disappears and DESTINO the one that
        // stays. Swapped, the patient on screen would be the one deleted.
        q.setParam(QStringLiteral("ORIGEM"), origemCodigo);
        q.setParam(QStringLiteral("DESTINO"), destinoCodigo);
        q.open();
        if (!q.isEmpty()) detalhe = q.fieldByName(QStringLiteral("DETALHE"))->asString();
        q.close();
    }
    // An exception from the query skips this line. Committing before the message also means that
    // the transaction does not stay open while the dialog waits for the user.
    transacao.commit();
    ui::information(detalhe);
}
