/*
 * Runs the tools that act on the procedure lines of an attendance's account, the CPS2 rows shown
 * in a dataset the caller owns. Single columns are changed by SQL on the row's INDICE, then
 * committed, and the dataset is closed, reopened and put back on the same line. Repeated sessions
 * go through the dataset itself, inside a transaction unit that stores all of them or none. The
 * tools refuse a dataset that is closed, empty or in the middle of an edit, since the reopening
 * would disturb a pending line.
 */
#include "attendance/ContaAmbLinhas.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <optional>

#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"

// The column name is joined into the SQL text because a name can't be a parameter. Pass only a
// fixed column of CPS2, as dataEntregaExame does; the value itself goes as a parameter.
void cadcps::gravaColunaLinha(db::DataSet* linhas, const QString& coluna, const QVariant& valor)
{
    // The key is read before anything else because closing the dataset loses the current row, and
    // locate needs it afterwards.
    const QVariant chave = linhas->fieldByName(QStringLiteral("INDICE"))->value();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("UPDATE CPS2 SET ") + coluna + QStringLiteral(" = :VALOR WHERE INDICE = :INDICE")});
    q.setParam(QStringLiteral("VALOR"), valor);
    q.setParam(QStringLiteral("INDICE"), chave);
    q.execSQL();
    // Commits and keeps the transaction open. It also makes permanent whatever else is pending in
    // TransFatura.
    SGBD()->TransFatura->commitRetaining();
    linhas->close();
    linhas->open();
    linhas->locate(QStringLiteral("INDICE"), {chave});
}

void cadcps::postaJuntas(db::DataSet* linhas, const std::function<void()>& posta, const char* chave)
{
    const QString campo = QLatin1String(chave);
    // A null key stands for an empty dataset: there is then no line to return to after a failure.
    const QVariant atual = linhas->isEmpty() ? QVariant() : linhas->fieldByName(campo)->value();
    try {
        // Leaving this block without store() takes back everything posta wrote. The unit ends
        // before the catch runs, so the reopening below already reads the restored rows.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        posta();
        unidade.store();
    } catch (...) {
        try {
            if (linhas->state() != db::State::Browse) linhas->cancel();
            linhas->close();
            linhas->open();
            if (!atual.isNull()) linhas->locate(campo, {atual});
        } catch (...) {
            os::logSwallowed("cadcps::postaJuntas");
        }
        // The caller still gets the first error: a failure while reloading is logged above and
        // doesn't replace it.
        throw;
    }
}

int cadcps::lancaSessoes(db::DataSet* linhas, int total)
{
    if (!linhas || !linhas->active() || linhas->isEmpty() || linhas->state() != db::State::Browse) return 0;
    // Code and professional are read now, because after the append the current line is the new,
    // empty one.
    const QString codigo = linhas->fieldByName(QStringLiteral("CODIGOAMB"))->asString().trimmed();
    if (codigo.isEmpty() || codigo == QLatin1String("0")) return 0;
    const QVariant medico = linhas->fieldByName(QStringLiteral("A_MEDICOS"))->value();
    int lancadas = 0;
    // The sessions are stored together: a refused one takes back those before it.
    postaJuntas(linhas, [&] {
        // The existing line counts as the first session, so a total of 10 adds 9 lines, and a
        // total of 1 or less adds none.
        for (int i = 1; i < total; ++i) {
            linhas->append();
            linhas->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(codigo);
            if (!medico.isNull()) linhas->fieldByName(QStringLiteral("A_MEDICOS"))->setValue(medico);
            linhas->post();
            ++lancadas;
        }
    });
    return lancadas;
}

void cadcps::avisaSemProcedimentos()
{
    ui::information(QStringLiteral("Não há procedimentos lançados na conta deste atendimento."));
}

void cadcps::avisaSemMatMed()
{
    ui::information(QStringLiteral("Não há materiais ou medicamentos lançados na conta deste atendimento."));
}

bool cadcps::linhasProntas(db::DataSet* linhas)
{
    if (!linhas || !linhas->active() || linhas->isEmpty()) {
        avisaSemProcedimentos();
        return false;
    }
    if (linhas->state() != db::State::Browse) {
        ui::information(QStringLiteral("Grave ou cancele o item em edição antes de usar esta ferramenta."));
        return false;
    }
    return true;
}

int cadcps::corrigeEspecialidades(db::DataSet* linhas)
{
    if (!cadcps::linhasProntas(linhas)) return 0;
    const QVariant atual = linhas->fieldByName(QStringLiteral("INDICE"))->value();
    QVariantList chaves;
    for (; !linhas->eof(); linhas->next()) {
        if (linhas->fieldByName(QStringLiteral("A_MEDICOS"))->asInteger() <= 0) continue;
        if (!linhas->fieldByName(QStringLiteral("ESPECIALIDADE"))->asString().trimmed().isEmpty()) continue;
        // Only the keys are gathered in this pass. The updates run afterwards, so they don't
        // depend on where the dataset stands.
        chaves.append(linhas->fieldByName(QStringLiteral("INDICE"))->value());
    }
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("UPDATE CPS2 SET ESPECIALIDADE = (SELECT FIRST 1 M.ESPECIAL FROM MEDICOS M "
                                        "WHERE M.A_MEDICOS = CPS2.A_MEDICOS) WHERE INDICE = :INDICE")});
    int corrigidas = 0;
    for (const QVariant& chave : chaves) {
        // Each line has its own try: a refused one is reported and left out of the count, while
        // the others go on.
        try {
            q.setParam(QStringLiteral("INDICE"), chave);
            q.execSQL();
            ++corrigidas;
        } catch (const db::Error& e) {
            ui::showMessage(ui::MsgKind::Error,
                            QStringLiteral("Houve um problema em atualizar esse registro: ") + e.message());
        }
    }
    SGBD()->TransFatura->commitRetaining();
    ui::showMessage(ui::MsgKind::Information, QStringLiteral("Processo concluido"));
    linhas->close();
    linhas->open();
    linhas->locate(QStringLiteral("INDICE"), {atual});
    return corrigidas;
}

bool cadcps::dataEntregaExame(db::DataSet* linhas)
{
    if (!linhas || !linhas->active() || linhas->isEmpty() || linhas->state() != db::State::Browse) return false;
    const QString formato = QStringLiteral("dd/MM/yyyy");
    const std::optional<QString> texto =
        ui::inputBox(QStringLiteral("Data"), QStringLiteral("Entrega"), QDate::currentDate().toString(formato));
    // No text means the box was cancelled, which ends without an error message.
    if (!texto) return false;
    const QDate data = QDate::fromString(texto->trimmed(), formato);
    // The text must be a real day in this format: "31/02/2024" is refused and nothing is written.
    if (!data.isValid()) {
        ui::error(QStringLiteral("'") + *texto + QStringLiteral("' não é uma data válida"));
        return false;
    }
    gravaColunaLinha(linhas, QStringLiteral("DATAENTREGA"), data);
    return true;
}
