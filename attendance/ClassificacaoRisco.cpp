// Classification mode of the questionnaire frame: the answers of a risk
// classification reach the attendance (vital signs, colour class, the
// measurement procedures of the public health system), and the side buttons
// call the patient, mark a patient who gave up, open the Glasgow scale,
// print the sheet and send it for signature.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileDevice>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryFile>
#include <QtCore/QVariant>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>
#include <memory>
#include <stdexcept>

#include "attendance/AssinaturaAvancada.h"
#include "attendance/FichaClassificacao.h"
#include "nursing/EscalaGlasgow.h"
#include "attendance/xFrProntuario.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/PrecoProcedimento.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/TcpClient.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/os/RawPrinter.h"
#include "platform/report/Document.h"
#include "platform/ui/Messages.h"

namespace {

// Upper case of the letters a to z only: accented letters stay as stored,
// so a question typed in mixed case with accents does not match.
QString classifMaiusculas(const QString& texto)
{
    QString r = texto;
    // The loop changes the local copy through a reference. Subtracting 32 takes a letter to its
    // capital, as in 97 for "a" and 65 for "A", so "Pressão" becomes "PRESSãO". Question texts
    // compared with the result must therefore be written with plain capitals.
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return r;
}

// The question begins with `sigla` as a word of its own: "PA (mmHg)" and
// "PA:" are a blood pressure, "PACIENTE GESTANTE" is not.
bool classifSigla(const QString& pergunta, const QString& sigla)
{
    // The comparison is case-sensitive, so callers pass a question already put through
    // classifMaiusculas.
    if (!pergunta.startsWith(sigla)) return false;
    if (pergunta.size() == sigla.size()) return true;
    // The two checks above leave a question longer than the abbreviation, so this index exists.
    // Digits and signs end the word just as a blank does: "FC 1" and "FC1" both match "FC".
    const QChar seguinte = pergunta.at(sigla.size());
    return !seguinte.isLetter();
}

// Gives the letter GRAVIDADE stores for a colour name. The letters follow no common rule (VERMELHO
// is "O", VERDE is "E"), so they can't be derived from the name and a new colour needs its own
// line. Blanks and case don't count: " Verde " gives "E". An unknown answer gives an empty text,
// which the caller takes as "leave GRAVIDADE as it is".
QString classifCorDaResposta(const QString& resposta)
{
    const QString r = classifMaiusculas(resposta.trimmed());
    if (r == QLatin1String("VERMELHO")) return QStringLiteral("O");
    if (r == QLatin1String("LARANJA")) return QStringLiteral("L");
    if (r == QLatin1String("AMARELO")) return QStringLiteral("A");
    if (r == QLatin1String("VERDE")) return QStringLiteral("E");
    if (r == QLatin1String("AZUL")) return QStringLiteral("Z");
    return {};
}

// Writes one field of the attendance row (edit, set, post). A failure is
// left behind: the build goes on with the next answer.
bool classifGrava(db::DataSet* cps1, const char* campo, const QVariant& valor)
{
    // The result is true only once the post has gone through. classificaLinha uses it to decide
    // whether a measurement may be charged, so a value that was refused adds no procedure to the
    // account.
    try {
        cps1->edit();
        cps1->fieldByName(QString::fromLatin1(campo))->setValue(valor);
        cps1->post();
        return true;
    } catch (...) {
        os::logSwallowed("TFrProntuarios::classificaLinha");
        try {
            // A failed post can leave the row in edit state, and the next answer would then start
            // on top of the refused value. The cancel has its own try because it can fail too, and
            // this function must not throw into the loop over the answers.
            if (cps1->state() != db::State::Browse) cps1->cancel();
        } catch (...) {
            os::logSwallowed("TFrProntuarios::classificaLinha cancel");
        }
        return false;
    }
}

// A column the dataset lacks reads as an empty text, so the comparisons in classificaLinha see it
// as different from an answer that has content.
QString classifTexto(db::DataSet* ds, const char* campo)
{
    db::Field* f = ds->findField(QString::fromLatin1(campo));
    return f ? f->asString() : QString();
}

}  // namespace

// Copies one answer into the attendance row, choosing the column by how the question text begins.
// The blocks are independent, not an else chain: one answer runs through all of them, and a write
// that fails in one doesn't stop the next. Measurements with a procedure code are charged through
// LancaAfericao, and only after their value is stored.
void TFrProntuarios::classificaLinha(const QString& descricaoGrupo, const QString& textoPergunta,
                                     const QVariant& valorResposta)
{
    TDados* d = Dados();
    // The tests go from the pointers to the row: the dataset must be open and hold a record before
    // CODIGOCPS is read to compare it with m_cps.
    if (!d || !DadosAtendimento()->CPS1) return;
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    // Only the attendance classified: a CPS1 standing on another attendance
    // (a preview, a host that did not position it) is left alone.
    if (!cps1->active() || cps1->isEmpty() ||
        cps1->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat() != m_cps)
        return;
    // The question is normalised for matching, while the answer is kept in two forms: as given,
    // for the "was it answered" tests, and trimmed, for what is parsed or stored.
    const QString pergunta = classifMaiusculas(textoPergunta.trimmed());
    const QString resposta = valorResposta.toString();
    const QString aparada = resposta.trimmed();

    // Short abbreviations go through classifSigla because other words may begin with the same
    // letters. The longer names below need only a common beginning.
    if (classifSigla(pergunta, QStringLiteral("FC")) && !resposta.isEmpty())
        classifGrava(cps1, "FC", aparada);
    if (pergunta.startsWith(QLatin1String("SPO2")) && !resposta.isEmpty()) classifGrava(cps1, "SPO2", aparada);
    // HGT is stored as a whole number. "98" is written and charged; "98 mg" or "alto" doesn't
    // parse, so nothing is stored and nothing is charged.
    if (pergunta.startsWith(QLatin1String("HGT")) && !resposta.isEmpty()) {
        bool numero = false;
        const int hgt = aparada.toInt(&numero);
        if (numero && classifGrava(cps1, "HGT", hgt))
            LancaAfericao(QStringLiteral("02"), QStringLiteral("14010015"), QStringLiteral("AferricaoGlicemia"),
                          QStringLiteral("PAfericaoGlicemia"));
    }
    if (pergunta.startsWith(QLatin1String("PESO")) && !resposta.isEmpty()) {
        QString texto = aparada;
        // The Brazilian locale reads the comma as the decimal mark and the point as a thousands
        // separator. An answer typed with a point is therefore turned first: "72.5" becomes "72,5"
        // and parses as 72.5.
        const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
        if (ponto >= 0) texto[ponto] = QLatin1Char(',');
        bool numero = false;
        const double peso = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto, &numero);
        if (numero && classifGrava(cps1, "PESO", peso))
            LancaAfericao(QStringLiteral("01"), QStringLiteral("01040024"), QStringLiteral("AferricaoPeso"),
                          QStringLiteral("PAfericaoPeso"));
    }
    // This also takes questions that begin with GLICEMIA and puts them in the same HGT column. A
    // question beginning with HGT has already been through the block above; once "98" is stored
    // there, the comparison with the column finds no change and this block does nothing.
    if ((pergunta.startsWith(QLatin1String("GLICEMIA")) || pergunta.startsWith(QLatin1String("HGT"))) &&
        !resposta.isEmpty() && resposta != classifTexto(cps1, "HGT")) {
        bool numero = false;
        const int hgt = aparada.toInt(&numero);
        if (numero && classifGrava(cps1, "HGT", hgt))
            LancaAfericao(QStringLiteral("02"), QStringLiteral("14010015"), QStringLiteral("AferricaoGlicemia"),
                          QStringLiteral("PAfericaoGlicemia"));
    }
    // A blood pressure fills two columns: TA1 gets the answer as typed, PA a compact form with up
    // to two blanks taken out. "120 / 80" is stored as "120 / 80" in TA1 and as "120/80" in PA.
    if (classifSigla(pergunta, QStringLiteral("PA")) && !resposta.isEmpty()) {
        QString compacta = aparada;
        for (int i = 0; i < 2; ++i) {
            const qsizetype branco = compacta.indexOf(QLatin1Char(' '));
            if (branco >= 0) compacta.remove(branco, 1);
        }
        bool ok = classifGrava(cps1, "TA1", aparada);
        // The write stands on the left of the && so that it runs even when TA1 was refused. The
        // other way round, a failure in TA1 would skip PA. The charge needs both to succeed.
        ok = classifGrava(cps1, "PA", compacta.left(6)) && ok;
        if (ok)
            LancaAfericao(QStringLiteral("03"), QStringLiteral("01100039"), QStringLiteral("AferricaoPA"),
                          QStringLiteral("PAfericaoPA"));
    }
    // A single "T" must be the whole question, otherwise every question beginning with that letter
    // would count as a temperature. An answer equal to the stored TA2 is skipped, so going through
    // the same answers again neither posts the row nor tries the charge a second time.
    if ((pergunta == QLatin1String("T") || pergunta.startsWith(QLatin1String("TEMP"))) && !aparada.isEmpty() &&
        aparada != classifTexto(cps1, "TA2")) {
        if (classifGrava(cps1, "TA2", aparada))
            LancaAfericao(QStringLiteral("03"), QStringLiteral("01100250"), QStringLiteral("AferricaoTemp"),
                          QStringLiteral("PAfericaoTemp"));
    }
    // CORONAVIRUS keeps only the first letter of the answer, so "SIM" is stored as "S". The column
    // is compared with that letter, not with the whole answer, or every pass would look like a
    // change.
    if ((pergunta.left(5).trimmed() == QLatin1String("COVID") ||
         pergunta == QStringLiteral("SINTOMÁTICO RESPIRATÓRIO")) &&
        !resposta.isEmpty() && resposta.left(1) != classifTexto(cps1, "CORONAVIRUS"))
        classifGrava(cps1, "CORONAVIRUS", resposta.left(1));
    // The stored value is trimmed before comparing, so blanks padding the column don't count as a
    // change.
    if (classifSigla(pergunta, QStringLiteral("FR")) && !aparada.isEmpty() &&
        aparada != classifTexto(cps1, "FR").trimmed())
        classifGrava(cps1, "FR", aparada);
    // Here the answer is translated to "S" or "N" rather than cut. This question doesn't match the
    // test above, whose first five letters must be COVID, so the two blocks never both act on one
    // question.
    if (pergunta.startsWith(QLatin1String("SUSPEITA DE COVID")) && !aparada.isEmpty()) {
        const QString valor = aparada == QLatin1String("SIM") ? QStringLiteral("S") : QStringLiteral("N");
        if (valor != classifTexto(cps1, "CORONAVIRUS")) classifGrava(cps1, "CORONAVIRUS", valor);
    }

    // Colour class, in the classification group (or its "type of attendance").
    const QString grupo = descricaoGrupo.toUpper();
    // leftJustified with truncation fits the name to exactly 19 characters, the length of "TIPO DE
    // ATENDIMENTO". It works as a test of the beginning: "Tipo de atendimento - adulto" is cut to
    // those 19 and matches.
    if (grupo.contains(QLatin1String("CLASSIFICA")) ||
        grupo.leftJustified(19, QLatin1Char(' '), true) == QLatin1String("TIPO DE ATENDIMENTO")) {
        const QString cor = aparada.isEmpty() ? QString() : classifCorDaResposta(aparada);
        // An unknown or empty answer never clears a colour already stored, and an unchanged colour
        // isn't posted again.
        if (!cor.isEmpty() && classifTexto(cps1, "GRAVIDADE") != cor) classifGrava(cps1, "GRAVIDADE", cor);
    }
}

namespace {

// Appends a procedure of the public health system to the attendance's
// account, once per attendance and only for a public-health insurer. Any
// failure is left behind: a measurement never stops the classification.
void classifLanca(double cps, const QString& grupoSus, const QString& codigoAmb, const QString& medico)
{
    TDados* d = Dados();
    db::DataSet* cps2 = DadosConta()->CPS2;
    try {
        db::Database& bd = *SGBD()->Fatura;
        db::Query conv(&bd, SGBD()->TransFatura);
        conv.setSql(QStringLiteral("select c.FROMCONVENIO from CPS1 a inner join CONVENIO c on (c.CONVENIO = a.CONVENIO) "
                                   "where a.CODIGOCPS = :CPS"));
        conv.setParam(QStringLiteral("CPS"), cps);
        conv.open();
        // Insurers whose FROMCONVENIO isn't 10, and attendances without an insurer row, leave here
        // with nothing added.
        if (conv.isEmpty() || conv.field(0)->asInteger() != 10) return;
        conv.close();
        // This query is what keeps the procedure to once per attendance: the same group and code
        // already in the account end the call. Measuring a second time, say a corrected blood
        // pressure, updates the attendance but adds no second line.
        db::Query existe(&bd, SGBD()->TransFatura);
        existe.setSql(QStringLiteral("SELECT CODIGOCPS2 FROM CPS2 WHERE CODIGOCPS2 = :CPS AND GRUPOSUS = :GRUPO AND "
                                     "CODIGOAMB = :CODIGO"));
        existe.setParam(QStringLiteral("CPS"), cps);
        existe.setParam(QStringLiteral("GRUPO"), grupoSus);
        existe.setParam(QStringLiteral("CODIGO"), codigoAmb);
        existe.open();
        if (!existe.isEmpty()) return;
        existe.close();
        if (!cps2->active()) cps2->open();
        const QDateTime agora = QDateTime::currentDateTime();
        cps2->append();
        // DATA takes the day at midnight and HORA the full moment. Both come from one reading of
        // the clock, so they can't fall on different days around midnight.
        cps2->fieldByName(QStringLiteral("DATA"))->setValue(QDateTime(agora.date(), QTime(0, 0)));
        cps2->fieldByName(QStringLiteral("HORA"))->setValue(agora);
        cps2->fieldByName(QStringLiteral("GRUPOSUS"))->setValue(grupoSus);
        cps2->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(codigoAmb);
        // The professional arrives as text, and toInt gives 0 when that text isn't a number.
        cps2->fieldByName(QStringLiteral("A_MEDICOS"))->setValue(medico.toInt());
        cps2->fieldByName(QStringLiteral("ESPECIALIDADE"))
            ->setValue(PrecoProcedimento().BuscaEspecialidade(d->medicoatualsistema));
        cps2->post();
    } catch (...) {
        os::logSwallowed("TFrProntuarios classifLanca");
        try {
            // A failure after the append would leave a half-filled line pending in the shared CPS2
            // dataset. Cancelling drops it, so later work on the account doesn't start from an
            // unposted row.
            if (cps2->active() && cps2->state() != db::State::Browse) cps2->cancel();
        } catch (...) {
            os::logSwallowed("TFrProntuarios classifLanca cancel");
        }
    }
}

}  // namespace

void TFrProntuarios::LancaAfericao(const QString& grupoSus, const QString& codigoAmb, const QString& chave,
                                   const QString& profissional)
{
    // Each kind of measurement has its own switch. Unless its parameter is "S", the value stays in
    // the attendance and nothing goes to the account.
    if (LeParametro(chave).trimmed() != QLatin1String("S")) return;
    // The second parameter may name a fixed professional. Empty and "0" both mean none was set,
    // and then the current one of the system is used: "57" charges under 57, "0" under
    // medicoatualsistema.
    const QString prof = LeParametro(profissional).trimmed();
    classifLanca(m_cps, grupoSus, codigoAmb,
                 !prof.isEmpty() && prof != QLatin1String("0") ? prof : Dados()->medicoatualsistema);
}

void TFrProntuarios::LancaConsultaNivelSuperior()
{
    // One parameter holds group and code together: the first two characters are the group and the
    // next eight the code, so "0312345678" is charged as "03" and "12345678". An empty parameter
    // turns the charge off.
    const QString consulta = LeParametro(QStringLiteral("ConsultaNivelSuperior")).trimmed();
    if (consulta.isEmpty()) return;
    classifLanca(m_cps, consulta.mid(0, 2), consulta.mid(2, 8), Dados()->medicoatualsistema);
}

// Fills Painel_IP and Painel_Porta, each on its own, from three places in turn: the system
// parameter, the [chamador] section of the configuration file, then a fixed default. The port can
// thus come from the parameter while the address comes from the file.
void TFrProntuarios::leEnderecoPainel()
{
    Painel_IP = LeParametro(QStringLiteral("PainelIP")).trimmed();
    Painel_Porta = LeParametro(QStringLiteral("PainelPorta")).trimmed();
    os::IniFile* ini = Arquivos::IniConfig.get();
    if (Painel_Porta.isEmpty())
        Painel_Porta = ini ? ini->readString(QStringLiteral("chamador"), QStringLiteral("porta"), QStringLiteral("2411"))
                           : QStringLiteral("2411");
    if (Painel_IP.isEmpty())
        Painel_IP = ini ? ini->readString(QStringLiteral("chamador"), QStringLiteral("ip"), QStringLiteral("127.0.0.1"))
                        : QStringLiteral("127.0.0.1");
}

void TFrProntuarios::PacienteClick()
{
    // The address is read on each call, so a changed parameter is taken up without reopening the
    // frame.
    leEnderecoPainel();
    TDados* d = Dados();
    QString nome;
    if (d && DadosPacientes()->Paciente && DadosPacientes()->Paciente->active() && !DadosPacientes()->Paciente->isEmpty()) {
        nome = DadosPacientes()->Paciente->fieldByName(QStringLiteral("APELIDO"))->asString();
        // The nickname is what the panel calls; the registered name is used only when the nickname
        // is blank.
        if (nome.trimmed().isEmpty()) nome = DadosPacientes()->Paciente->fieldByName(QStringLiteral("A_NOME"))->asString();
    }
    bool portaOk = false;
    const uint porta = Painel_Porta.toUInt(&portaOk);
    net::TcpClient painel;
    // The order matters: the port is checked before the cast to 16 bits, which would otherwise
    // turn 70000 into 4464 and reach another port. Only then is the connection tried, and then the
    // write of "CR*" followed by the name. Whichever step fails, the user gets the same warning.
    if (!portaOk || porta == 0 || porta > 65535 ||
        painel.connectTo(Painel_IP, static_cast<quint16>(porta), 5000) != net::Status::Ok ||
        painel.write(os::RawPrinter::ansi(QStringLiteral("CR*") + nome), 5000) != net::Status::Ok) {
        ui::warning(QStringLiteral("Painel de Chamada Ocupado. tentar Novamente."));
        return;
    }
    painel.close();
}

void TFrProntuarios::DesistiuClick()
{
    if (!modoClassificacao()) return;
    db::DataSet* cps1 = DadosAtendimento()->CPS1;
    if (!cps1->active()) cps1->open();
    // The row is positioned before its name is read, because both the question to the user and the
    // status below act on the current row.
    posicionaCPS1();
    if (cps1->isEmpty()) return;
    db::Field* campoNome = cps1->findField(QStringLiteral("A_NOME"));
    const QString nome = campoNome ? campoNome->asString().trimmed() : QString();
    // The question names the patient, so without a name there is nothing to confirm and the row
    // stays untouched.
    if (nome.isEmpty()) return;
    if (!ui::confirm(QStringLiteral("Gostaria realmente de marcar o paciente ") + nome + QStringLiteral(" como desistente?")))
        return;
    // The edit starts only after the confirmation, so a refusal leaves the row as it was. STATUS 9
    // is the mark of a patient who gave up.
    cps1->edit();
    cps1->fieldByName(QStringLiteral("STATUS"))->setValue(9);
    cps1->post();
}

void TFrProntuarios::btGlasGowClick()
{
    // The window is created once and reused on later clicks. The frame is its parent, so Qt
    // destroys it along with the frame.
    if (!m_glasgow) m_glasgow = new TGLASGOW1(this);
    if (m_cps <= 0) {
        ui::warning(QStringLiteral("Paciente não informado.\rSelecione um paciente!"));
        return;
    }
    auto* glasgow = static_cast<TGLASGOW1*>(m_glasgow);
    // Because the window is reused, both values are set again before each showing; otherwise it
    // would open with those of the previous attendance.
    glasgow->CodigoCPS = static_cast<int>(m_cps);
    glasgow->AvaliacaoEnf = 0;
    glasgow->exec();
}

namespace {

// The answer row of the last group built: classification time and nurse.
struct ClassifLinhaFicha {
    // Stays invalid when the group has no answer, so callers test isValid() before formatting it.
    QDateTime data1;
    int user1 = 0;
    QString enfermeiro;
};

// Takes the answer with the lowest ID_PRONT among the questions of the group and of its direct
// subgroups; deeper levels aren't searched. The user comes through a left join, so an answer whose
// user isn't registered still gives its date. With no answer the default row is returned: invalid
// date, user 0, empty name.
ClassifLinhaFicha classifLinhaDoGrupo(double cps, int grupo)
{
    ClassifLinhaFicha r;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral(
        "select first 1 p.DATA1, p.USER1, u.A_NOME from PRONTUARIO p "
        "inner join PRONTUARIO_PERGUNTA pp on (pp.ID_PRONT_PERG = p.ID_PRONT_PERG and pp.PRONT_PERG_GRUPO in "
        "(select ID_PRONT_GRUPO from PRONTUARIO_GRUPO where ID_PRONT_GRUPO = :GRUPO or ID_PRONT_GRUPO_PAI = :GRUPO)) "
        "left join USUARIOS u on (u.CODIGO = p.USER1) where p.PRONT_CPS = :CPS order by p.ID_PRONT"));
    q.setParam(QStringLiteral("GRUPO"), grupo);
    q.setParam(QStringLiteral("CPS"), cps);
    q.open();
    if (q.isEmpty()) return r;
    r.data1 = q.field(0)->asDateTime();
    r.user1 = q.field(1)->asInteger();
    r.enfermeiro = q.field(2)->asString();
    return r;
}

}  // namespace

void TFrProntuarios::ImprimirClick()
{
    // Pending answers are stored first because the checks below read the database, not the
    // controls.
    GravaClassificacaoPendente();
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // An answer picked from a list keeps only its key, so its text comes from
        // PRONTUARIO_RESPOSTA; a typed one has the text in its own row. The question is recognised
        // by its first ten letters, CLASSIFICA.
        q.setSql(QStringList{
            QStringLiteral("select case when (a.ID_PRONT_RESP is not null) then c.PRONT_RESPOSTA else a.PRONT_RESPOSTA "
                           "end as resposta"),
            QStringLiteral("from PRONTUARIO a"),
            QStringLiteral("inner join PRONTUARIO_PERGUNTA b on (a.ID_PRONT_PERG=b.ID_PRONT_PERG)"),
            QStringLiteral("left join PRONTUARIO_RESPOSTA c on (a.ID_PRONT_RESP=c.ID_PRONT_RESP)"),
            QStringLiteral("where (a.PRONT_CPS = :CPS) and (UPPER(SUBSTRING(B.PRONT_PERG_DESCRICAO FROM 1 FOR 10))='CLASSIFICA')"),
            QStringLiteral("order by a.ID_PRONT")});
        q.setParam(QStringLiteral("CPS"), m_cps);
        q.open();
        // Only a classification question present with a blank first answer stops the printing.
        // When the attendance has no such question, the sheet goes on.
        if (!q.isEmpty() && q.field(0)->asString().trimmed().isEmpty()) {
            ui::warning(QStringLiteral("Favor definir a Classificação de Risco"));
            // The user has already been told, so Abort just ends the click and keeps the rest of
            // the printing from running.
            throw db::Abort();
        }
    }
    // A sheet is printed from a questionnaire whose mandatory answers are all there.
    if (!ConfereObrigatorias()) throw db::Abort();
    // The caption tells the state: while it reads "Salvar" there is something to save, and the
    // click is made for the user.
    if (SpeedButton1->text() == QLatin1String("Salvar")) SpeedButton1Click();
    // A model already set on the frame wins over the parameter. What is read is kept in ModeloImp
    // for the next print; text that isn't a number gives 0, which leads to the standard sheet.
    if (ModeloImp == 0 && !LeParametro(QStringLiteral("ModeloImpClassRisco")).trimmed().isEmpty())
        ModeloImp = LeParametro(QStringLiteral("ModeloImpClassRisco")).trimmed().toInt();
    // The answer being typed is saved when its control loses the focus.
    Panel3->setFocus();
    // If the focus didn't move to Panel3, the control being typed in gets no exit event, so its
    // handler is called here directly.
    if (QWidget* foco = focusWidget(); foco && foco != Panel3) Edit1Exit(foco);
    // Read after all the saving above, so the sheet carries the stored time and nurse. With no
    // last group built, the parent group is used.
    const ClassifLinhaFicha linha = classifLinhaDoGrupo(m_cps, m_ultimoGrupo ? m_ultimoGrupo : GrupoPai);
    TDados* d = Dados();
    const QString matricula = d && DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() && !DadosUsuarios()->Vendedor->isEmpty()
                                  ? DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("MATRICULA"))->asString()
                                  : QString();
    ficha::DadosFicha dados;
    dados.Cps = m_cps;
    dados.GrupoPai = GrupoPai;
    dados.wEnfermeiro = linha.enfermeiro + QStringLiteral(" / CR:") + matricula;
    dados.wData = linha.data1.isValid() ? linha.data1.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    dados.wHora = linha.data1.isValid() ? linha.data1.toString(QStringLiteral("hh:mm")) : QString();
    // The installation keys are tested in this order and the model number counts only when the
    // first one is off: with InstalacaoQTN on, ModeloImp 1 still prints that sheet.
    if (ChaveInstalacao(QStringLiteral("InstalacaoQTN"))) {
        ficha::preview(ficha::FichaClassifRiscoQTN(dados), this);
    } else if (ChaveInstalacao(QStringLiteral("InstalacaoVorna")) || ModeloImp == 1) {
        try {
            ficha::preview(ficha::FichaClassifRiscoFrenteVerso(dados), this);
        } catch (...) {
            os::logSwallowed("TFrProntuarios::ImprimirClick frente e verso");
        }
    } else {
        ficha::preview(ficha::FichaClassifRisco(dados), this);
    }
}

void TFrProntuarios::BitBtn108Click()
{
    // The whole sending runs inside this try, so a standard exception at any step, from the token
    // to the signature call, ends in one message instead of leaving the click handler.
    try {
        const QString token = assinatura::LeTokenProntuario();
        const ClassifLinhaFicha linha = classifLinhaDoGrupo(m_cps, m_ultimoGrupo ? m_ultimoGrupo : GrupoPai);
        const QString cps = QString::number(static_cast<qint64>(m_cps));
        TDados* d = Dados();
        QString nome, mae, cid, cnpj, cpf;
        {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            // The left join keeps the diagnosis available even when the attendance has no matching
            // patient; the name and mother are then empty.
            q.setSql(QStringLiteral("select p.A_NOME, p.MAE, a.A_CID from CPS1 a left join PACIENTE p on "
                                    "(p.CODIGOPAC = a.CODIGOPAC) where a.CODIGOCPS = :CPS"));
            q.setParam(QStringLiteral("CPS"), m_cps);
            q.open();
            if (!q.isEmpty()) {
                nome = q.field(0)->asString();
                mae = q.field(1)->asString();
                cid = q.field(2)->asString();
            }
        }
        if (d && DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active() && !DadosEmpresa()->Empresas->isEmpty())
            cnpj = DadosEmpresa()->Empresas->fieldByName(QStringLiteral("CNPJ"))->asString();
        if (d && DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() && !DadosUsuarios()->Vendedor->isEmpty())
            cpf = DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("A_CPF"))->asString();
        // The record is one text of marks and values. A missing value leaves its mark in place:
        // without an answer row, PROFISSIONAL is 0 and DATA is empty.
        const QString registro =
            QStringLiteral("->>tabela:=NOTAMED;!->CHAVE:=") + cps + QStringLiteral(";") + QStringLiteral("-->PROFISSIONAL:=") +
            QString::number(linha.user1) + QStringLiteral(";") + QStringLiteral("-->DATA:=") +
            (linha.data1.isValid() ? linha.data1.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString()) +
            QStringLiteral(";") + QStringLiteral("-->CODICOCPS:=") + cps + QStringLiteral(";") +
            QStringLiteral("*->NOME_PACIENTE:=") + nome + QStringLiteral(";") + QStringLiteral("*->MAE:=") + mae +
            QStringLiteral(",") + QStringLiteral("-->CID:=") + cid + QStringLiteral(";");
        QJsonObject o;
        o.insert(QStringLiteral("cnpj"), cnpj);
        o.insert(QStringLiteral("type"), QStringLiteral("prontuario") + cps + QStringLiteral(".json"));
        o.insert(QStringLiteral("filename"), QStringLiteral("CLASSISIFCACAO_DE_RISCO"));
        o.insert(QStringLiteral("medicalRecord"), cps);
        o.insert(QStringLiteral("register"), cps);
        o.insert(QStringLiteral("cpf"), cpf);
        // The record is encoded as UTF-8 first, which keeps the accents of the names. Base64 is
        // plain ASCII, so reading it back as Latin-1 loses nothing.
        o.insert(QStringLiteral("data"), QString::fromLatin1(registro.toUtf8().toBase64()));
        // The document holds the patient's name, mother and diagnosis: it
        // lives in a file only the user can read, removed right after use.
        QTemporaryFile arquivo(QDir::tempPath() + QStringLiteral("/classificacao_de_risco-XXXXXX.json"));
        if (!arquivo.open()) throw std::runtime_error("arquivo temporário");
        // Set before the write, so the content never exists under wider permissions.
        arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        arquivo.write(QJsonDocument(o).toJson(QJsonDocument::Indented));
        arquivo.flush();
        // The write leaves the position at the end of the file. Without going back to the start,
        // readAll would return nothing.
        arquivo.seek(0);
        const QByteArray documento = arquivo.readAll();
        arquivo.close();
        // The bytes are already in memory, so the file is gone before the sending starts. If a
        // step above throws, the destructor of QTemporaryFile removes it.
        arquivo.remove();
        QString hash;
        assinatura::EnviaAssinaturaAvancada(documento, token, false, hash);
    } catch (const std::exception& e) {
        ui::error(QStringLiteral("Atenção ocorreu um na consulta - ") + QString::fromUtf8(e.what()));
    }
}
