/*
 * Holds the hour arithmetic, the author check and the bulk item inserts of a nursing prescription.
 * A day is kSlots slots counted from a configurable starting hour, and horaDoSlot and slotDaHora
 * convert between slot and clock hour for the rest of the code. The author check either returns or
 * ends in recusaNaoAutor, which does not return. The two inserting functions work on the
 * transaction they are handed or on that of the data set.
 */
#include "nursing/PrescricaoEnfRegras.h"

#include <QtCore/QStringList>

#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/Messages.h"

namespace prescricaoenf {

int inicioDoDia()
{
    bool ok = false;
    const int h = LeParametro(QStringLiteral("inicioprescricao")).trimmed().toInt(&ok);
    return ok && h >= 0 && h < kSlots ? h : 0;
}

// The remainder is taken twice because % keeps the sign in C++: slot -1 of a day starting at 0
// gives 23. With a start of 6, slot 20 is hour 2.
int horaDoSlot(int inicio, int slot) { return ((inicio + slot) % kSlots + kSlots) % kSlots; }

// Inverse of horaDoSlot: with a start of 6, hour 2 gives -4, which wraps to slot 20.
int slotDaHora(int inicio, int hora) { return ((hora - inicio) % kSlots + kSlots) % kSlots; }

QString tituloSlot(int inicio, int slot) { return QStringLiteral("%1").arg(horaDoSlot(inicio, slot), 2, 10, QLatin1Char('0')); }

QString coluna(const char* prefixo, int slot) { return QLatin1String(prefixo) + QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0')); }

const QList<int>& intervalos()
{
    static const QList<int> lista{1, 2, 3, 4, 6, 8, 12};
    return lista;
}

// The texts must stay in the order of intervalos(), since the index returned here is a position in
// that list too: "6/6 h" and 6 both stand at 4.
int escolhaDaPosologia(const QString& posologia)
{
    static const QStringList textos{QStringLiteral("1/1 h"), QStringLiteral("2/2 h"), QStringLiteral("3/3 h"), QStringLiteral("4/4 h"),
                                    QStringLiteral("6/6 h"), QStringLiteral("8/8 h"), QStringLiteral("12/12 h")};
    return static_cast<int>(textos.indexOf(posologia));
}

QList<int> slotsDoRitmo(int inicio, int horaInicial, int intervalo)
{
    QList<int> r;
    // Also keeps the remainder below from dividing by zero.
    if (intervalo <= 0) return r;
    // Every interval offered divides the day, so the rhythm is the same
    // whichever of its hours the count starts from.
    const int resto = ((horaInicial % intervalo) + intervalo) % intervalo;
    // With a start of 6, an initial hour of 10 and an interval of 8, the remainder is 2. Hours 10,
    // 18 and 2 match, giving slots 4, 12 and 20.
    for (int slot = 0; slot < kSlots; ++slot)
        if (horaDoSlot(inicio, slot) % intervalo == resto) r << slot;
    return r;
}

// A user without a professional, empty or "0", is never the author; without that test an empty
// user would match a prescription with an empty author.
bool eDoAutor(const QVariant& medicoPrescricao)
{
    const QString usuario = Dados() ? Dados()->medicoatualsistema.trimmed() : QString();
    return !usuario.isEmpty() && usuario != QLatin1String("0") && usuario == medicoPrescricao.toString().trimmed();
}

void recusaNaoAutor()
{
    regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não é possivel modificar uma prescrição que não foi criada por você!"));
}

void exigeAutor(const QVariant& medicoPrescricao)
{
    if (!eDoAutor(medicoPrescricao)) recusaNaoAutor();
}

int copiaItens(db::Database* banco, db::Transaction* trans, qint64 origem, qint64 destino)
{
    QStringList colunas{QStringLiteral("DESCRICAO"), QStringLiteral("GRUPO"), QStringLiteral("POSOLOGIA"), QStringLiteral("DOSE"),
                        QStringLiteral("OBSERVACAO")};
    for (const char* p : {"APR", "APRUSER", "DATAA"})
        for (int s = 0; s < kSlots; ++s) colunas << coluna(p, s);
    // One list feeds both the INSERT and the SELECT, so the columns pair up by position.
    const QString lista = colunas.join(QStringLiteral(", "));
    db::Statement st(banco, trans,
                     QStringLiteral("INSERT INTO PRESCRICAOENF1 (INDICE, PRESCRICAO, ") + lista +
                         QStringLiteral(") SELECT GEN_ID(GEN_PRESCRICAOENF1, 1), CAST(:DESTINO AS INTEGER), ") + lista +
                         QStringLiteral(" FROM PRESCRICAOENF1 WHERE PRESCRICAO = :ORIGEM ORDER BY INDICE"));
    // Parameters are set by position, and any name other than DESTINO receives the origin.
    for (int i = 0; i < st.paramNames().size(); ++i)
        st.setParam(i, st.paramNames().at(i) == QLatin1String("DESTINO") ? destino : origem);
    st.execute();
    return st.affectedRows();
}

int insereProtocolo(db::DataSet* itens, int protocolo)
{
    db::Query frases(itens->database(), itens->transaction());
    frases.setSql(QStringList{QStringLiteral("SELECT F.INDICE, F.DESCRICAO, F.POSOLOGIA, P.DESCRICAO AS PROTOCOLO"),
                              QStringLiteral("FROM FRASESPRESCRICAOENF F INNER JOIN PROTOCOLOENF P ON (P.INDICE = F.PROTOCOLO)"),
                              QStringLiteral("WHERE F.PROTOCOLO = :PROTOCOLO ORDER BY F.INDICE")});
    frases.setParam(QStringLiteral("PROTOCOLO"), protocolo);
    frases.open();
    int n = 0;
    // The protocol's items are stored together or not at all.
    db::TransactionUnit unidade(itens->transaction());
    for (; !frases.eof(); frases.next()) {
        itens->append();
        regra::poe(itens, "GRUPO", frases.fieldByName(QStringLiteral("PROTOCOLO"))->asString().left(60));
        regra::poe(itens, "DESCRICAO", frases.fieldByName(QStringLiteral("DESCRICAO"))->asString());
        regra::poe(itens, "POSOLOGIA", frases.fieldByName(QStringLiteral("POSOLOGIA"))->asString());
        itens->post();
        ++n;
    }
    frases.close();
    // Reached only after every post has succeeded; an exception earlier leaves the unit unstored.
    unidade.store();
    return n;
}

}  // namespace prescricaoenf
