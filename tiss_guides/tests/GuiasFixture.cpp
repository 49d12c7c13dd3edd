/*
 * Prepares the database rows the guide tests print from and reads the printed result back out of a
 * text capture. SetUp lays down the services, materials and the data of professional, patient and
 * attendance 1; a test then adds items, requests or parameters with the insert helpers before it
 * prints. The insert helpers look up codes in the rows of SetUp, so they depend on it, while the
 * two capture readers are static and touch no database.
 */
#include "tiss_guides/tests/GuiasFixture.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>

void GuiasFixture::SetUp()
{
    // Must run first: the UPDATE statements below change rows that have to exist already, and an
    // UPDATE that matches no row changes nothing without an error.
    AtendimentoFixture::SetUp();
    // Services of price table 1 thereby carry TISS table 22 and those of table 2 carry 18, so a
    // guide that mixes them up shows it.
    executa("UPDATE TABELAHON SET PADRAOTISS = '22' WHERE NUMERO = 1");
    executa("UPDATE TABELAHON SET PADRAOTISS = '18' WHERE NUMERO = 2");
    struct S {
        int cod;
        const char* amb;
        const char* tipo;
        const char* nome;
        int tabela;
    } servicos[] = {{sHon, "31309000", "H", "TRATAMENTO CLINICO", 1},       {sExame, "40304361", "E", "HEMOGRAMA COMPLETO", 1},
                    {sTaxa, "60000015", "T", "TAXA DE SALA", 2},             {sAluguel, "60000023", "A", "ALUGUEL DE MONITOR", 2},
                    {sNebul, "60000031", "N", "NEBULIZACAO", 2},             {sGas, "60000040", "G", "OXIGENIO", 2},
                    {sDiaria, "60000058", "D", "DIARIA DE OBSERVACAO", 2},   {sFisio, "20103018", "S", "SESSAO DE FISIOTERAPIA", 1},
                    {sPacote, "99000010", "X", "PACOTE DE EXAMES", 1},       {sConsulta, "10101012", "B", "CONSULTA EM CONSULTORIO", 1},
                    {sConsultaPS, "10101039", "B", "CONSULTA EM PRONTO SOCORRO", 1}};
    for (const S& s : servicos)
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_TIPO, A_NOME, TABELA, ATIVO) VALUES (:P0, :P1, :P2, :P3, :P4, 'S')",
                {s.cod, QLatin1String(s.amb), QLatin1String(s.tipo), QLatin1String(s.nome), s.tabela});
    // One material for each class of classeMatMed: 70000000 falls to Material, 72140011 is
    // Medicamento and 72000008 is Opme.
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (1, 'GAZE', '70000000')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (2, 'DIPIRONA', '72140011')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB) VALUES (3, 'STENT', '72000008')");
    executa("UPDATE MEDICOS SET CBOS = '225125', A_CREMEB = '1001', UFCREMEB = 'BA', TIPOCONSELHO = 'CRM' WHERE A_MEDICOS = 1");
    // A birth date in 1980 keeps the patient out of the newborn rule unless a test changes it.
    executa("UPDATE PACIENTE SET NASC = '1980-05-01', APELIDO = NULL WHERE CODIGOPAC = 1");
    // The guide is numeric so that the zero-padded number rules can apply to it.
    executa("UPDATE CPS1 SET MATRICULA = '0012345678', A_GUIA = '4711' WHERE CODIGOCPS = 1");
}

int GuiasFixture::item(int servico, double v, const QString& extra, const QString& valoresExtra, int cps, int medico, double quantidade)
{
    // The key is drawn before the insert because it is needed three times: as INDICE, as the
    // seconds added to 09:00 and as the return value. Key 5 gives 09:00:05, so items of one day
    // have distinct times in the order of their keys.
    const int k = valor("SELECT GEN_ID(GEN_CPS2, 1) FROM RDB$DATABASE").toInt();
    const QString amb = valor("SELECT A_CODAMB FROM SERVICOS WHERE CODIGOSERV = :P0", {servico}).toString();
    // The extra columns and values are pasted into the statement as SQL text, not bound, so both
    // lists need the same number of entries and texts need their own quotes.
    executa(QStringLiteral("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, QUANTIDADE, VALOR, DATA, HORA, COBRAR%1) "
                           "VALUES (:P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, 'S'%2)")
                .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra,
                     valoresExtra.isEmpty() ? QString() : QStringLiteral(", ") + valoresExtra),
            {k, cps, servico, amb, medico, quantidade, v, QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(9, 0)).addSecs(k)});
    return k;
}

void GuiasFixture::matmed(const QString& classe, double total, const QString& cobrar, int cps)
{
    // The class is the search key, so it should be one of the codes SetUp gives to a material.
    const int mm = valor("SELECT CODIGOMM FROM MATMED WHERE A_CODAMB = :P0", {classe}).toInt();
    // The quantity is fixed at 1, which lets the same bound value serve as unit price and total.
    executa("INSERT INTO CPS3 (INDICE, CODIGOCPS, CODIGOMM, QUANTIDADE, UNITARIO, TOTAL, COBRAR) VALUES (GEN_ID(GEN_CPS3, 1), :P0, :P1, 1, "
            ":P2, :P2, :P3)",
            {cps, mm, total, cobrar});
}

void GuiasFixture::medico(int codigo, const QString& nome)
{
    // Document and council number derive from the code, which keeps them distinct between
    // professionals: code 7 gets "00000000007" and "1007".
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO, A_CPF, A_CREMEB, UFCREMEB, TIPOCONSELHO, CBOS) VALUES (:P0, :P1, 'S', :P2, :P3, 'BA', 'CRM', '225125')",
            {codigo, nome, QStringLiteral("0000000000%1").arg(codigo).right(11), QStringLiteral("%1").arg(1000 + codigo)});
}

void GuiasFixture::pedido(int servico, int quantidade, int cps)
{
    const QString amb = valor("SELECT A_CODAMB FROM SERVICOS WHERE CODIGOSERV = :P0", {servico}).toString();
    // COALESCE starts the numbering at 1 in an empty table. The quantity is bound once and stored
    // as both requested and authorized.
    executa("INSERT INTO CPSAUTSOL (INDICE, CODIGOCPS, CODIGOAMB, CODIGOSERV, QUANTSOL, QUANTAUT) VALUES "
            "((SELECT COALESCE(MAX(INDICE), 0) + 1 FROM CPSAUTSOL), :P0, :P1, :P2, :P3, :P3)",
            {cps, amb, servico, quantidade});
}

void GuiasFixture::parametroConvenio(const QString& nome, const QString& v, int convenio)
{
    executa("INSERT INTO EMPRESACONFIG (INDICE, PARAMETRO, SISTEMA, VALOR) VALUES ((SELECT COALESCE(MAX(INDICE), 0) + 1 FROM EMPRESACONFIG), "
            ":P0, :P1, :P2)",
            {nome, QStringLiteral("CONVENIO%1").arg(convenio), v});
    // Comes after the insert, so that the next read of the session's parameters can find the new
    // row.
    EsqueceParametrosSessao();
}

QString GuiasFixture::abaixo(const report::TextCapture& c, const QString& rotulo, int pagina)
{
    const report::CapturedItem* r = nullptr;
    for (const report::CapturedItem& i : c.items)
        if (i.text == rotulo && i.page == pagina) {
            r = &i;
            break;
        }
    // A missing caption returns a marker instead of an empty text, so a test can tell it from a
    // box with nothing in it.
    if (!r) return QStringLiteral("<sem ") + rotulo + QLatin1Char('>');
    QString melhor;
    double y = -1;
    // Takes the nearest text in a small window below the caption: for one at x 10, y 50, texts
    // with y between 50.5 and 56 and x from 9.5 to under 12. A negative y means none found yet,
    // and the result is empty if that remains so.
    for (const report::CapturedItem& i : c.items)
        if (i.page == r->page && i.y > r->y + 0.5 && i.y < r->y + 6 && i.x >= r->x - 0.5 && i.x < r->x + 2 && (y < 0 || i.y < y)) {
            y = i.y;
            melhor = i.text;
        }
    return melhor;
}

bool GuiasFixture::naPagina(const report::TextCapture& c, const QString& texto, int pagina)
{
    // The whole captured text must match; a text that merely contains the wanted one does not
    // count.
    for (const report::CapturedItem& i : c.items)
        if (i.page == pagina && i.text == texto) return true;
    return false;
}
