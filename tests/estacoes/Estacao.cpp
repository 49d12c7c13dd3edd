// One workstation of the multi-workstation run (scripts/estacoes.sh), and the
// check at its end.
//
//   tavrolin-estacao trabalha <banco> <estação> <segundos> <registro>
//     Registers patients and saves outpatient, emergency and admission
//     attendances with account items, and discharges, through the program's
//     own data modules (TSGBD, TDados, TGravaCPS) against <banco>
//     (host/port:path) until <segundos> have passed: the patient through the
//     shared patient dataset as the windows use it, admissions competing with
//     the other stations for six beds. It also edits three shared
//     prescriptions from a prescription window kept open between its turns
//     (so what the window shows is often older than what another station
//     saved): a line of its own added to the notes, a medicine it shows
//     active suspended or its dosage changed (a new one added when it shows
//     none active). It also works the professional's book of a shared day
//     from a day list kept open between its turns (the book window's
//     dataset, often older than what other stations saved): books one of its
//     patients into a slot it shows free, moves one of its bookings to
//     another slot it shows free or clears it, and registers the attendance
//     of a booking it shows (any station's). Every row it stored is written to
//     <registro> once its commit returned, so a line is a promise the database
//     must keep; a line "GRAVA" before each save tells a kill that landed
//     during one. The process may be killed at any moment; a new one of the
//     same station appends to the same file.
//   tavrolin-estacao verifica <banco> <registro>...
//     Compares the database with the files and prints one count per fault;
//     exit status 1 when any is not zero.
//   tavrolin-estacao corridas <banco> <rodadas> <seguidas>
//     Two station processes ("corre") register the attendance of one
//     appointment at once, round after round, on both roads (see
//     estacaoCorridas); prints its counts, exit status 1 when any is not zero.
//
// The password of the database comes in TAV_ESTACAO_SENHA, never on the
// command line.
#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtCore/QThread>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <cstdio>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

#include "attendance/GravaCPS.h"
#include "data/ChavesUnicas.h"
#include "data/DadosAgenda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/MarcacaoAtendida.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "prescription/Cad_PrescricaoMed.h"
#include "data/Sessao.h"
#include "scheduling/OperacoesMarcacao.h"
#include "scheduling/RegistroAtendimento.h"

namespace {

// Lines of the station's file. Written unbuffered, one write per line.
class EstacaoRegistro {
public:
    explicit EstacaoRegistro(const QString& caminho) : m_arquivo(caminho)
    {
        if (!m_arquivo.open(QIODevice::Append | QIODevice::Unbuffered | QIODevice::Text))
            throw std::runtime_error("registro da estação não pôde ser aberto");
    }
    void linha(const QString& texto)
    {
        const QByteArray b = (texto + QLatin1Char('\n')).toUtf8();
        m_arquivo.write(b);
    }

private:
    QFile m_arquivo;
};

// Answers every message as a clerk in a hurry would (OK, Yes) and keeps the
// texts, so the station can tell what a failure showed.
class EstacaoRespostas : public ui::Responder {
public:
    QStringList vistas;
    ui::Answer message(ui::MsgKind, const QString& texto, ui::Buttons b, const QString&) override
    {
        vistas << texto;
        // The optional form of a medicine outside the catalogue is a window
        // of its own, waiting for its user: not filled in.
        if (texto.contains(QStringLiteral("formulário de medicamento não padronizado"))) return ui::Answer::No;
        return b == ui::Buttons::Ok ? ui::Answer::Ok : ui::Answer::Yes;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
};

QString estacaoUmaLinha(QString t) { return t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

const int kEstacaoLeitos[] = {9001, 9002, 9003, 9004, 9005, 9006};
// The shared prescriptions (tests/estacoes/banco).
const int kEstacaoPrescricoes[] = {9101, 9102, 9103};

// The shared day of the book (tests/estacoes/banco): slots 95001 to 95240.
constexpr int kEstacaoPrimeiraVaga = 95001;
constexpr int kEstacaoUltimaVaga = 95240;

// The day list as the book window keeps it: the professional's day, read
// when opened and then only after this station's own actions.
void estacaoAbreDia(db::DataSet* m)
{
    if (m->state() != db::State::Browse) m->cancel();
    m->close();
    m->clearParams();
    m->setSqlLine(4, QStringLiteral("WHERE M.A_MEDICOS = 1 AND M.NUMERO BETWEEN %1 AND %2").arg(kEstacaoPrimeiraVaga).arg(kEstacaoUltimaVaga));
    m->open();
}

// A refused or failed save leaves the prescription window browsing.
void estacaoDesfazEdicao(TCad_PrescricaoMed* janela)
{
    if (!janela) return;
    for (db::DataSet* ds : {janela->NotaMed, janela->NotaMed2})
        if (ds && ds->active() && ds->state() != db::State::Browse) ds->cancel();
}

// A workstation's program as it runs: its settings in a folder of its own,
// the connection and shared data modules on <banco>, user 1 logged in, every
// message answered by `respostas`.
class EstacaoAmbiente {
public:
    EstacaoRespostas respostas;
    TGravaCPS* grava = nullptr;

    explicit EstacaoAmbiente(const QString& banco)
    {
        {
            QFile inst(m_pasta.filePath(QStringLiteral("instalacao.ini")));
            QFile modelo(QStringLiteral(TAV_SOURCE_DIR "/instalacao.ini"));
            if (!modelo.open(QIODevice::ReadOnly) || !inst.open(QIODevice::WriteOnly))
                throw std::runtime_error("instalacao.ini da estação não pôde ser escrito");
            inst.write(modelo.readAll());
            QFile config(m_pasta.filePath(QStringLiteral("config.ini")));
            if (!config.open(QIODevice::WriteOnly)) throw std::runtime_error("config.ini da estação não pôde ser escrito");
            config.write(("[sgbd]\nusuario=SYSDBA\nsenha=" + qgetenv("TAV_ESTACAO_SENHA") + "\nfatura=" + banco.toUtf8() + "\n"));
        }
        ui::setResponder(&respostas);
        m_sgbd = std::make_unique<TSGBD>(m_pasta.path());
        setSGBD(m_sgbd.get());
        m_sgbd->DataModuleCreate();
        m_dados = std::make_unique<TDados>();
        setDados(m_dados.get());
        m_dados->DataModuleCreate();
        setCacheParametros(&m_cache);
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
        DadosUsuarios()->Vendedor->open();
        m_grava = std::make_unique<TGravaCPS>();
        grava = m_grava.get();
        Sessao().UsuarioEmUso = QStringLiteral("1");
        m_dados->medicoatualsistema = QStringLiteral("1");
    }
    ~EstacaoAmbiente()
    {
        m_grava.reset();
        setCacheParametros(nullptr);
        m_dados.reset();
        setDados(nullptr);
        m_sgbd.reset();
        setSGBD(nullptr);
        ui::setResponder(nullptr);
    }
    EstacaoAmbiente(const EstacaoAmbiente&) = delete;
    EstacaoAmbiente& operator=(const EstacaoAmbiente&) = delete;
    TSGBD* sgbd() const { return m_sgbd.get(); }

private:
    QTemporaryDir m_pasta;
    CacheParametros m_cache;
    std::unique_ptr<TSGBD> m_sgbd;
    std::unique_ptr<TDados> m_dados;
    std::unique_ptr<TGravaCPS> m_grava;
};

int estacaoTrabalha(const QString& banco, int estacao, int segundos, const QString& caminho)
{
    EstacaoRegistro registro(caminho);
    EstacaoAmbiente ambiente(banco);
    EstacaoRespostas& respostas = ambiente.respostas;
    TGravaCPS& grava = *ambiente.grava;
    TSGBD* sgbd = ambiente.sgbd();
    std::unique_ptr<TCad_PrescricaoMed> prescricao;
    registro.linha(QStringLiteral("INICIO %1 %2").arg(estacao).arg(QCoreApplication::applicationPid()));

    // The patients this station registered, in this life and the earlier ones.
    QList<int> meus, internados;
    {
        QFile antigo(caminho);
        if (antigo.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QByteArray& l : antigo.readAll().split('\n')) {
                const QList<QByteArray> partes = l.split(' ');
                if (l.startsWith("PAC ")) meus << partes.value(1).toInt();
                if (l.startsWith("ATD ") && partes.value(3) == "3") internados << partes.value(1).toInt();
                if (l.startsWith("ALTA ")) internados.removeAll(partes.value(1).toInt());
            }
    }
    QRandomGenerator sorte(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()) ^ static_cast<quint32>(estacao * 7919));
    int sequencia = static_cast<int>(sorte.bounded(1000000));
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < qint64(segundos) * 1000) {
        const int vez = ++sequencia;
        respostas.vistas.clear();
        try {
            if (!meus.isEmpty() && sorte.bounded(5) == 0) {
                // The book: the day list is read again now and then, as a
                // receptionist refreshes it; between its reads other stations
                // book, move and register.
                db::DataSet* m = DadosAgenda()->Marcacao;
                if (!m->active() || sorte.bounded(4) == 0) estacaoAbreDia(m);
                const int iNumero = m->fieldByName(QStringLiteral("NUMERO"))->index();
                const int iPac = m->fieldByName(QStringLiteral("CODIGOPAC"))->index();
                const int iNome = m->fieldByName(QStringLiteral("PACIENTE"))->index();
                const int iStatus = m->fieldByName(QStringLiteral("STATUS"))->index();
                const int iEstado = m->fieldByName(QStringLiteral("ESTADO"))->index();
                QList<int> livres, proprias, marcadas;
                for (int r = 0; r < m->recordCount(); ++r) {
                    const QString nome = m->valueAt(r, iNome).toString().trimmed();
                    if (nome.isEmpty() && m->valueAt(r, iEstado).toString().trimmed().isEmpty()) livres << r;
                    if (!nome.isEmpty() && m->valueAt(r, iStatus).toInt() == 1) {
                        marcadas << r;
                        if (meus.contains(m->valueAt(r, iPac).toInt())) proprias << r;
                    }
                }
                const auto mostrado = [&](int r) {
                    return opmarc::exibido(m->valueAt(r, iNome).toString(), m->valueAt(r, iStatus));
                };
                // Book, move or clear one of its own bookings, or register
                // the attendance of any booking the list shows (the patient
                // at the desk may have been booked by another station).
                int acao = static_cast<int>(sorte.bounded(4));
                if (acao == 3 && marcadas.isEmpty()) acao = 0;
                if ((acao == 1 || acao == 2) && proprias.isEmpty()) acao = 0;
                if (acao == 0) {
                    // A booking into a slot the list shows free.
                    if (livres.isEmpty()) continue;
                    const int r = livres[static_cast<qsizetype>(sorte.bounded(static_cast<quint32>(livres.size())))];
                    const int numero = m->valueAt(r, iNumero).toInt();
                    const int paciente = meus[static_cast<qsizetype>(sorte.bounded(static_cast<quint32>(meus.size())))];
                    m->setRecNo(r);
                    registro.linha(QStringLiteral("GRAVA MARC %1 %2").arg(numero).arg(paciente));
                    m->edit();
                    m->fieldByName(QStringLiteral("CODIGOPAC"))->setValue(paciente);
                    m->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(QStringLiteral("31000010"));
                    m->post();
                    registro.linha(QStringLiteral("MARC %1 %2").arg(numero).arg(paciente));
                    continue;
                }
                const QList<int>& escolha = acao == 3 ? marcadas : proprias;
                const int r = escolha[static_cast<qsizetype>(sorte.bounded(static_cast<quint32>(escolha.size())))];
                const int numero = m->valueAt(r, iNumero).toInt();
                const int paciente = m->valueAt(r, iPac).toInt();
                if (acao == 2) {
                    // The patient gave the booking up.
                    registro.linha(QStringLiteral("GRAVA LIMPA %1 %2").arg(numero).arg(paciente));
                    const QString recusa = opmarc::limpa(opmarc::bancoPrincipal(), numero, QStringLiteral("DESISTIU"), 1, {}, mostrado(r));
                    if (!recusa.isEmpty()) registro.linha(QStringLiteral("RECUSA %1").arg(estacaoUmaLinha(recusa)));
                    else registro.linha(QStringLiteral("LIMPA %1 %2").arg(numero).arg(paciente));
                    estacaoAbreDia(m);
                    continue;
                }
                if (acao == 1) {
                    // A move to a slot the list shows free.
                    if (livres.isEmpty()) continue;
                    const int d = livres[static_cast<qsizetype>(sorte.bounded(static_cast<quint32>(livres.size())))];
                    const int destino = m->valueAt(d, iNumero).toInt();
                    registro.linha(QStringLiteral("GRAVA MOVE %1 %2 %3").arg(numero).arg(destino).arg(paciente));
                    const QString recusa = opmarc::transfere(opmarc::bancoPrincipal(), numero, destino, QStringLiteral("ESTACAO %1").arg(estacao), 1,
                                                             mostrado(r), mostrado(d));
                    if (!recusa.isEmpty()) {
                        registro.linha(QStringLiteral("RECUSA %1").arg(estacaoUmaLinha(recusa)));
                    } else {
                        registro.linha(QStringLiteral("MOVE %1 %2 %3").arg(numero).arg(destino).arg(paciente));
                    }
                    estacaoAbreDia(m);
                    continue;
                }
                // The attendance of one of its bookings.
                registro.linha(QStringLiteral("GRAVA ATDM %1 %2").arg(numero).arg(paciente));
                const regatend::Resultado res = regatend::registra(numero, {}, grava, [] { return true; }, mostrado(r));
                if (res.gravado) {
                    registro.linha(QStringLiteral("ATDM %1 %2 %3").arg(numero).arg(res.cps).arg(paciente));
                } else {
                    registro.linha(QStringLiteral("RECUSA %1").arg(estacaoUmaLinha(res.recusa.isEmpty() ? respostas.vistas.join(QLatin1Char('|'))
                                                                                                       : res.recusa)));
                }
                estacaoAbreDia(m);
                continue;
            }
            if (sorte.bounded(4) == 0) {
                // The prescription window: opened now and then on one of the
                // shared prescriptions and left open, as a physician leaves it.
                if (!prescricao || sorte.bounded(8) == 0) {
                    prescricao.reset();
                    prescricao = std::make_unique<TCad_PrescricaoMed>();
                    prescricao->AbrePrescricao(kEstacaoPrescricoes[sorte.bounded(static_cast<quint32>(std::size(kEstacaoPrescricoes)))]);
                }
                db::DataSet* cab = prescricao->NotaMed;
                db::DataSet* med = prescricao->NotaMed2;
                if (cab->isEmpty()) continue;
                const int nota = cab->fieldByName(QStringLiteral("A_NOTAMED"))->asInteger();
                const QString marca = QStringLiteral("[E%1-%2]").arg(estacao).arg(vez);
                if (med->isEmpty() || sorte.bounded(2) == 0) {
                    // A line of its own at the end of the notes it shows.
                    registro.linha(QStringLiteral("GRAVA NOTA %1").arg(nota));
                    cab->edit();
                    cab->fieldByName(QStringLiteral("EVOLUCAO"))->setValue(cab->fieldByName(QStringLiteral("EVOLUCAO"))->asString() + marca);
                    cab->post();
                    registro.linha(QStringLiteral("NOTA %1 %2").arg(nota).arg(marca));
                    continue;
                }
                // A physician suspends a medicine the window shows active,
                // or changes its dose; with none shown active, adds one.
                QList<int> ativos;
                const int suspenso = med->fieldByName(QStringLiteral("SUSPENSO"))->index();
                for (int r = 0; r < med->recordCount(); ++r)
                    if (med->valueAt(r, suspenso).toString().trimmed() != QLatin1String("S")) ativos << r;
                if (ativos.isEmpty()) {
                    registro.linha(QStringLiteral("GRAVA MED %1").arg(nota));
                    med->append();
                    med->fieldByName(QStringLiteral("MEDICAMENT"))->setValue(QStringLiteral("MEDICAMENTO ") + marca);
                    med->fieldByName(QStringLiteral("POSOLOGIA"))->setValue(QStringLiteral("8/8h"));
                    med->post();
                    registro.linha(QStringLiteral("MED %1").arg(nota));
                    continue;
                }
                med->setRecNo(ativos[static_cast<qsizetype>(sorte.bounded(static_cast<quint32>(ativos.size())))]);
                const int item = med->fieldByName(QStringLiteral("SEQUENCIA"))->asInteger();
                const bool suspende = sorte.bounded(2) == 0;
                registro.linha(QStringLiteral("GRAVA MED %1").arg(item));
                med->edit();
                if (suspende) {
                    med->fieldByName(QStringLiteral("SUSPENSO"))->setValue(QStringLiteral("S"));
                    med->fieldByName(QStringLiteral("SUSPENSO_JUSTIF"))->setValue(marca);
                    med->fieldByName(QStringLiteral("SUSPENSO_USER"))->setValue(1);
                    med->fieldByName(QStringLiteral("SUSPENSO_DATA"))->setValue(QDateTime::currentDateTime());
                } else {
                    med->fieldByName(QStringLiteral("POSOLOGIA"))->setValue(marca);
                }
                med->post();
                registro.linha(suspende ? QStringLiteral("SUSP %1 %2").arg(item).arg(marca) : QStringLiteral("MED %1").arg(item));
                continue;
            }
            if (meus.isEmpty() || sorte.bounded(3) == 0) {
                // A patient at the reception desk.
                const QString nome = QStringLiteral("ESTACAO%1 PACIENTE %2").arg(estacao).arg(vez);
                db::DataSet* p = DadosPacientes()->Paciente;
                if (!p->active()) p->open();
                p->append();
                const auto poe = [p](const char* campo, const QVariant& v) { p->fieldByName(QLatin1String(campo))->setValue(v); };
                poe("A_NOME", nome);
                poe("SEXO", vez % 2 ? QStringLiteral("F") : QStringLiteral("M"));
                poe("NASC", QDateTime(QDate(1950 + vez % 60, 1 + vez % 12, 1 + vez % 28), QTime(0, 0)));
                poe("MAE", QStringLiteral("MAE %1").arg(vez));
                poe("IDENTIDADE", QStringLiteral("E%1-%2").arg(estacao).arg(vez));
                poe("ENDERECO", QStringLiteral("RUA %1").arg(vez));
                poe("CIDADE", QStringLiteral("BELO HORIZONTE"));
                poe("UF", QStringLiteral("MG"));
                poe("CONVENIO", 10);
                poe("SEGURADO", nome);
                poe("GAVETA", 1);
                poe("GAVETA1", 1);
                poe("CODIGO", 1);
                poe("A_CODIGO1", 1);
                registro.linha(QStringLiteral("GRAVA PAC %1").arg(vez));
                p->post();
                // The key the insert got back is the row stored; the shared
                // dataset, as every other user of the data module sees it,
                // must stand on that row, whatever reopened it before (the
                // admission's save fixes it on its patient).
                const int codigo = p->insertedKey().value(0).toInt();
                const QString lido = p->fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
                if (codigo <= 0 || lido != nome || p->fieldByName(QStringLiteral("CODIGOPAC"))->asInteger() != codigo)
                    registro.linha(QStringLiteral("TROCA %1 %2").arg(codigo).arg(vez));
                if (codigo <= 0) continue;
                registro.linha(QStringLiteral("PAC %1 %2").arg(codigo).arg(vez));
                meus << codigo;
                continue;
            }
            if (!internados.isEmpty() && sorte.bounded(3) == 0) {
                // The discharge of one of its admissions frees its bed.
                const int cps = internados.takeFirst();
                db::DataSet* c = DadosAtendimento()->CPS1;
                c->close();
                c->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(cps));
                c->open();
                DadosConta()->CPS2->close();
                DadosConta()->CPS2->open();
                c->edit();
                const QDateTime agora = QDateTime::currentDateTime();
                c->fieldByName(QStringLiteral("DATASAIDA"))->setValue(QDateTime(agora.date(), QTime(0, 0)));
                c->fieldByName(QStringLiteral("HORASAIDA"))->setValue(agora);
                c->fieldByName(QStringLiteral("MOTIVO"))->setValue(QStringLiteral("1"));
                registro.linha(QStringLiteral("GRAVA ALTA %1").arg(cps));
                try {
                    grava.ActGravarExecute();
                } catch (...) {
                    if (c->state() != db::State::Browse) c->cancel();
                    throw;
                }
                registro.linha(QStringLiteral("ALTA %1").arg(cps));
                continue;
            }
            // An attendance of one of its own patients.
            const int paciente = meus[static_cast<qsizetype>(sorte.bounded(static_cast<quint32>(meus.size())))];
            const int tipo = 1 + static_cast<int>(sorte.bounded(3));
            db::DataSet* c = DadosAtendimento()->CPS1;
            c->close();
            c->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0"));
            c->open();
            DadosConta()->CPS2->close();
            DadosConta()->CPS2->open();
            c->append();
            const auto poe = [c](const char* campo, const QVariant& v) { c->fieldByName(QLatin1String(campo))->setValue(v); };
            poe("CODIGOPAC", paciente);
            poe("CONVENIO", 10);
            poe("CODIGOPLA", tipo);
            poe("MEDRESP", 1);
            poe("PRINCIPAL", tipo == 3 ? QStringLiteral("40301010") : QStringLiteral("31000010"));
            if (tipo == 3) {
                poe("A_CID", QStringLiteral("J18"));
                poe("TIPOATEND1", QStringLiteral("1"));
                poe("A_ALA", 901);
                poe("A_LEITO", kEstacaoLeitos[sorte.bounded(static_cast<quint32>(std::size(kEstacaoLeitos)))]);
            }
            registro.linha(QStringLiteral("GRAVA ATD %1").arg(paciente));
            try {
                grava.ActGravarExecute();
            } catch (...) {
                if (c->state() != db::State::Browse) c->cancel();
                throw;
            }
            const int cps = c->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger();
            registro.linha(QStringLiteral("ATD %1 %2 %3").arg(cps).arg(paciente).arg(tipo));
            if (tipo == 3) internados << cps;
            if (tipo != 3) {
                // One more account item, through the account's own rules.
                db::DataSet* itens = DadosConta()->CPS2;
                if (!itens->active()) itens->open();
                itens->append();
                itens->fieldByName(QStringLiteral("CODIGOAMB"))->setValue(QStringLiteral("31000010"));
                registro.linha(QStringLiteral("GRAVA ITEM %1").arg(cps));
                itens->post();
                registro.linha(QStringLiteral("ITEM %1 %2").arg(cps).arg(itens->fieldByName(QStringLiteral("INDICE"))->asInteger()));
            }
        } catch (const db::Abort&) {
            registro.linha(QStringLiteral("RECUSA %1").arg(estacaoUmaLinha(respostas.vistas.join(QLatin1Char('|')))));
            estacaoDesfazEdicao(prescricao.get());
            if (DadosAgenda()->Marcacao->active() && DadosAgenda()->Marcacao->state() != db::State::Browse) DadosAgenda()->Marcacao->cancel();
        } catch (const db::StaleRowError& e) {
            // Another station saved the row while this one was editing it.
            registro.linha(QStringLiteral("RECUSA %1").arg(estacaoUmaLinha(e.message())));
            estacaoDesfazEdicao(prescricao.get());
            if (DadosAgenda()->Marcacao->active() && DadosAgenda()->Marcacao->state() != db::State::Browse) DadosAgenda()->Marcacao->cancel();
        } catch (const db::Error& e) {
            // What the user would see: the program's own error handling.
            respostas.vistas.clear();
            sgbd->ControleDeErroException(std::current_exception());
            const QString vistas = estacaoUmaLinha(respostas.vistas.join(QLatin1Char('|')));
            if (!chaves::nomeDaChave(e).isEmpty() && !chaves::mensagem(e, SGBD()->Fatura, SGBD()->TransFatura).isEmpty())
                // A key that holds a rule refused the save with the rule's message.
                registro.linha(QStringLiteral("RECUSA %1").arg(vistas));
            else if (e.hasCode(335544345) || e.hasCode(335544336))
                // The translation names the holder while it still runs and
                // says the holder has ended otherwise; silence is a fault.
                registro.linha(QStringLiteral("BLOQUEIO %1 %2")
                                   .arg(vistas.contains(QStringLiteral("ainda não terminou:"))   ? QStringLiteral("NOMEADO")
                                        : vistas.contains(QStringLiteral("acabou de terminar")) ? QStringLiteral("ENCERRADO")
                                                                                                : QStringLiteral("ANONIMO"),
                                        vistas));
            else
                registro.linha(QStringLiteral("ERRO %1 %2 %3").arg(e.status()).arg(estacaoUmaLinha(e.message()), vistas));
            for (db::DataSet* ds : {DadosAtendimento()->CPS1, DadosConta()->CPS2, DadosPacientes()->Paciente, DadosAgenda()->Marcacao})
                if (ds->active() && ds->state() != db::State::Browse) ds->cancel();
            estacaoDesfazEdicao(prescricao.get());
        }
    }
    prescricao.reset();
    registro.linha(QStringLiteral("FIM %1").arg(estacao));
    return 0;
}

// ---------------------------------------------------------------- the check

struct EstacaoLinhas {
    QMap<int, QPair<int, int>> pacientes;   // code -> (station, sequence)
    int pacientesRepetidos = 0;             // a code given back to two saves
    int trocas = 0;                         // a save that came back on another row
    struct Atendimento {
        int estacao, paciente, tipo;
    };
    QMap<int, Atendimento> atendimentos;
    int atendimentosRepetidos = 0;
    QList<QPair<int, int>> itens;           // (attendance, item)
    QList<int> altas;                       // discharged admissions
    int bloqueios = 0, bloqueiosAnonimos = 0, bloqueiosEncerrados = 0, erros = 0, recusas = 0, vidas = 0;
    QList<QPair<int, QString>> notas;   // (prescription, the line a station added to its notes)
    QList<QPair<int, QString>> suspensos;   // (medicine, the reason a station suspended it with)
    int gravacoes = 0;        // saves begun ("GRAVA")
    int mortesGravando = 0;   // lives that ended between a "GRAVA" and its outcome
    // The book: the slot -> patient each station last saw stored by its own
    // bookings and moves (a move whose outcome a kill hid leaves both slots
    // unknown), and the attendances registered from an appointment
    // (appointment, attendance, patient).
    QMap<int, int> marcadas;
    int marcacoes = 0, movimentos = 0, limpezas = 0;
    struct AtendimentoMarcacao {
        int marcacao, cps, paciente;
    };
    QList<AtendimentoMarcacao> atendimentosMarcacao;
};

EstacaoLinhas estacaoLeLinhas(const QStringList& arquivos)
{
    EstacaoLinhas r;
    for (const QString& arquivo : arquivos) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        int estacao = 0;
        bool gravando = false;   // a save begun and no outcome written yet
        QStringList ultimaGravacao;
        QMap<int, int> marcadas;
        const auto morreuMovendo = [&] {
            if (ultimaGravacao.value(1) == QLatin1String("LIMPA")) marcadas.remove(ultimaGravacao.value(2).toInt());
            if (ultimaGravacao.value(1) != QLatin1String("MOVE")) return;
            marcadas.remove(ultimaGravacao.value(2).toInt());
            marcadas.remove(ultimaGravacao.value(3).toInt());
        };
        for (const QByteArray& bruta : f.readAll().split('\n')) {
            const QStringList l = QString::fromUtf8(bruta).split(QLatin1Char(' '));
            const QString tipo = l.value(0);
            if (tipo.isEmpty()) continue;
            if (gravando && tipo == QLatin1String("INICIO")) {
                ++r.mortesGravando;
                morreuMovendo();
            }
            gravando = tipo == QLatin1String("GRAVA");
            if (gravando) ultimaGravacao = l;
            if (gravando) ++r.gravacoes;
            if (tipo == QLatin1String("INICIO")) {
                estacao = l.value(1).toInt();
                ++r.vidas;
            } else if (tipo == QLatin1String("PAC")) {
                const int codigo = l.value(1).toInt();
                if (r.pacientes.contains(codigo)) ++r.pacientesRepetidos;
                r.pacientes.insert(codigo, {estacao, l.value(2).toInt()});
            } else if (tipo == QLatin1String("TROCA")) {
                ++r.trocas;
            } else if (tipo == QLatin1String("ATD")) {
                const int codigo = l.value(1).toInt();
                if (r.atendimentos.contains(codigo)) ++r.atendimentosRepetidos;
                r.atendimentos.insert(codigo, {estacao, l.value(2).toInt(), l.value(3).toInt()});
            } else if (tipo == QLatin1String("ALTA")) {
                r.altas << l.value(1).toInt();
            } else if (tipo == QLatin1String("NOTA")) {
                r.notas.append({l.value(1).toInt(), l.value(2)});
            } else if (tipo == QLatin1String("SUSP")) {
                r.suspensos.append({l.value(1).toInt(), l.value(2)});
            } else if (tipo == QLatin1String("ITEM")) {
                r.itens.append({l.value(1).toInt(), l.value(2).toInt()});
            } else if (tipo == QLatin1String("BLOQUEIO")) {
                ++r.bloqueios;
                if (l.value(1) == QLatin1String("ENCERRADO")) ++r.bloqueiosEncerrados;
                else if (l.value(1) != QLatin1String("NOMEADO")) ++r.bloqueiosAnonimos;
            } else if (tipo == QLatin1String("ERRO")) {
                ++r.erros;
            } else if (tipo == QLatin1String("RECUSA")) {
                ++r.recusas;
            } else if (tipo == QLatin1String("MARC")) {
                ++r.marcacoes;
                marcadas.insert(l.value(1).toInt(), l.value(2).toInt());
            } else if (tipo == QLatin1String("MOVE")) {
                ++r.movimentos;
                marcadas.remove(l.value(1).toInt());
                marcadas.insert(l.value(2).toInt(), l.value(3).toInt());
            } else if (tipo == QLatin1String("LIMPA")) {
                ++r.limpezas;
                marcadas.remove(l.value(1).toInt());
            } else if (tipo == QLatin1String("ATDM")) {
                r.atendimentosMarcacao.append({l.value(1).toInt(), l.value(2).toInt(), l.value(3).toInt()});
            }
        }
        if (gravando) {
            ++r.mortesGravando;
            morreuMovendo();
        }
        // A station only books a slot its list shows free and only moves
        // its own bookings, so no two stations end holding one slot: a slot
        // both claim is a booking lost (-1 matches no patient).
        for (auto it = marcadas.cbegin(); it != marcadas.cend(); ++it) {
            if (r.marcadas.contains(it.key())) r.marcadas[it.key()] = -1;
            else r.marcadas.insert(it.key(), it.value());
        }
    }
    return r;
}

int estacaoConta(db::Database& bd, const QString& sql, const QVariantList& valores = {})
{
    db::Query q(&bd, bd.defaultTransaction());
    q.setSql(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores[i]);
    q.open();
    const int n = q.isEmpty() ? 0 : q.field(0)->asInteger();
    q.close();
    return n;
}

// The station a patient of the run belongs to, from its name
// ("ESTACAO<n> PACIENTE ..."); 0 for a patient of no station.
int estacaoDoPaciente(const QString& nome)
{
    if (!nome.startsWith(QLatin1String("ESTACAO"))) return 0;
    return nome.mid(7).section(QLatin1Char(' '), 0, 0).toInt();
}

int estacaoVerifica(const QString& banco, const QStringList& arquivos)
{
    const EstacaoLinhas linhas = estacaoLeLinhas(arquivos);
    db::Database bd;
    bd.setDatabaseName(banco);
    bd.setUserName(QStringLiteral("SYSDBA"));
    bd.setPassword(QString::fromUtf8(qgetenv("TAV_ESTACAO_SENHA")));
    db::Transaction* tr = bd.defaultTransaction();
    tr->setReadOnly(true);

    int perdidos = 0, alheios = 0;
    for (auto it = linhas.pacientes.cbegin(); it != linhas.pacientes.cend(); ++it) {
        const QString nome = QStringLiteral("ESTACAO%1 PACIENTE %2").arg(it.value().first).arg(it.value().second);
        if (estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM PACIENTE WHERE CODIGOPAC = :P0 AND A_NOME = :P1"), {it.key(), nome}) != 1)
            ++perdidos;
    }
    for (auto it = linhas.atendimentos.cbegin(); it != linhas.atendimentos.cend(); ++it) {
        const auto& a = it.value();
        if (estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = :P0 AND CODIGOPAC = :P1 AND CODIGOPLA = :P2"),
                         {it.key(), a.paciente, QString::number(a.tipo)}) != 1)
            ++perdidos;
        // The patient the stored attendance is on, whoever logged it.
        db::Query q(&bd, tr);
        q.setSql(QStringLiteral("SELECT P.A_NOME FROM CPS1 C JOIN PACIENTE P ON P.CODIGOPAC = C.CODIGOPAC WHERE C.CODIGOCPS = :P0"));
        q.setParam(QStringLiteral("P0"), it.key());
        q.open();
        if (!q.isEmpty() && estacaoDoPaciente(q.field(0)->asString().trimmed()) != a.estacao) ++alheios;
        q.close();
    }
    for (const auto& [cps, item] : linhas.itens)
        if (estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = :P0 AND INDICE = :P1"), {cps, item}) != 1)
            ++perdidos;
    // What a station saw saved in a prescription is still there: its line in
    // the notes, its suspension of a medicine with its reason (no station
    // makes a medicine active again, and one suspended is never suspended
    // again over the first one's reason but from a window that showed it active).
    int notasPerdidas = 0, suspensoesPerdidas = 0;
    for (const auto& [nota, marca] : linhas.notas)
        if (estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM NOTAMED WHERE A_NOTAMED = :P0 AND EVOLUCAO CONTAINING :P1"), {nota, marca}) != 1)
            ++notasPerdidas;
    for (const auto& [item, marca] : linhas.suspensos)
        if (estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM NOTAMED2 WHERE SEQUENCIA = :P0 AND SUSPENSO = 'S' "
                                            "AND CAST(SUSPENSO_JUSTIF AS VARCHAR(200)) = :P1"),
                         {item, marca}) != 1)
            ++suspensoesPerdidas;
    // The book: each station's bookings where it last saw them stored, each
    // attendance it registered from one on that appointment and patient.
    int marcacoesPerdidas = 0;
    for (auto it = linhas.marcadas.cbegin(); it != linhas.marcadas.cend(); ++it)
        if (estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM MARCACAO WHERE NUMERO = :P0 AND CODIGOPAC = :P1"), {it.key(), it.value()}) != 1)
            ++marcacoesPerdidas;
    for (const auto& a : linhas.atendimentosMarcacao)
        if (estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS = :P0 AND CODIGOPAC = :P1 AND MARCACAO = :P2"),
                         {a.cps, a.paciente, a.marcacao}) != 1)
            ++perdidos;
    const int horariosDuplos = estacaoConta(
        bd, QStringLiteral("SELECT COUNT(*) FROM (SELECT A_MEDICOS, DATA, HORA FROM MARCACAO WHERE COALESCE(TRIM(PACIENTE), '') <> '' "
                           "GROUP BY A_MEDICOS, DATA, HORA HAVING COUNT(*) > 1)"));
    const int marcacoesDuplas = estacaoConta(
        bd, QStringLiteral("SELECT COUNT(*) FROM (SELECT MARCACAO FROM CPS1 WHERE MARCACAO BETWEEN 95001 AND 95240 "
                           "AND CODIGOPLA IS DISTINCT FROM '3' GROUP BY MARCACAO HAVING COUNT(*) > 1)"));
    const int marcacoesAlheias = estacaoConta(
        bd, QStringLiteral("SELECT COUNT(*) FROM CPS1 C JOIN MARCACAO M ON M.NUMERO = C.MARCACAO WHERE C.MARCACAO BETWEEN 95001 AND 95240 "
                           "AND C.CODIGOPLA IS DISTINCT FROM '3' AND C.CODIGOPAC IS DISTINCT FROM M.CODIGOPAC"));
    const int registradas = estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM CPS1 WHERE MARCACAO BETWEEN 95001 AND 95240"));
    // A discharge stored is whole: the date, every bed period closed, the bed free.
    int altasIncompletas = 0;
    for (const int cps : linhas.altas)
        if (estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM CPS1 C WHERE C.CODIGOCPS = :P0 AND C.DATASAIDA IS NOT NULL "
                                            "AND NOT EXISTS (SELECT 1 FROM INTER4 L WHERE L.CODIGOINT = C.CODIGOCPS AND L.DATAFIM IS NULL) "
                                            "AND NOT EXISTS (SELECT 1 FROM LEITOS B WHERE B.CODIGOINT = C.CODIGOCPS)"),
                         {cps}) != 1)
            ++altasIncompletas;
    // Every attendance the stations made, logged or not (a station killed
    // between its commit and its line), on a patient of the same station.
    alheios += estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM CPS1 C JOIN PACIENTE P ON P.CODIGOPAC = C.CODIGOPAC "
                                               "WHERE C.CODIGOCPS > 100000 AND P.A_NOME NOT STARTING WITH 'ESTACAO'"));
    const int guiasRepetidas = estacaoConta(
        bd, QStringLiteral("SELECT COUNT(*) FROM (SELECT A_GUIA FROM CPS1 WHERE A_GUIA IS NOT NULL AND A_GUIA <> '' "
                           "GROUP BY A_GUIA HAVING COUNT(*) > 1)"));
    const int incompletos = estacaoConta(
        bd, QStringLiteral("SELECT COUNT(*) FROM CPS1 C WHERE C.CODIGOCPS > 100000 AND ("
                           "NOT EXISTS (SELECT 1 FROM CPSOBS O WHERE O.CODIGOCPS = C.CODIGOCPS) "
                           "OR (C.CODIGOPLA IN ('1', '2') AND NOT EXISTS (SELECT 1 FROM CPS2 I WHERE I.CODIGOCPS2 = C.CODIGOCPS)) "
                           "OR (C.CODIGOPLA = '3' AND (C.A_GUIA IS NULL OR C.A_GUIA = '' "
                           "OR NOT EXISTS (SELECT 1 FROM INTER4 L WHERE L.CODIGOINT = C.CODIGOCPS) "
                           "OR NOT EXISTS (SELECT 1 FROM INTER2 T WHERE T.CODIGOINT = C.CODIGOCPS))))"));
    // A bed holds one open admission, and a bed under an open admission is
    // marked with it, never free.
    const int leitosDuplos = estacaoConta(
        bd, QStringLiteral("SELECT COUNT(*) FROM (SELECT L.LEITO FROM INTER4 L JOIN CPS1 C ON C.CODIGOCPS = L.CODIGOINT "
                           "WHERE L.DATAFIM IS NULL AND C.DATASAIDA IS NULL AND C.CODIGOCPS > 100000 "
                           "GROUP BY L.LEITO HAVING COUNT(DISTINCT L.CODIGOINT) > 1)"));
    const int leitosLivres = estacaoConta(
        bd, QStringLiteral("SELECT COUNT(DISTINCT B.LEITO) FROM INTER4 L JOIN CPS1 C ON C.CODIGOCPS = L.CODIGOINT "
                           "JOIN LEITOS B ON B.LEITO = L.LEITO "
                           "WHERE L.DATAFIM IS NULL AND C.DATASAIDA IS NULL AND C.CODIGOCPS > 100000 AND COALESCE(B.CODIGOINT, 0) = 0"));
    const int pacientes = estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM PACIENTE WHERE A_NOME STARTING WITH 'ESTACAO'"));
    const int atendimentos = estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM CPS1 WHERE CODIGOCPS > 100000"));
    const int itens = estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 > 100000"));
    tr->commit();
    bd.disconnect();

    QTextStream out(stdout);
    out << "estações (vidas): " << linhas.vidas << "\n"
        << "pacientes gravados: " << pacientes << " (registrados " << linhas.pacientes.size() << ")\n"
        << "atendimentos gravados: " << atendimentos << " (registrados " << linhas.atendimentos.size() << ")\n"
        << "itens de conta gravados: " << itens << "\n"
        << "altas registradas: " << linhas.altas.size() << "\n"
        << "notas de prescrição registradas: " << linhas.notas.size() << ", medicações suspensas: " << linhas.suspensos.size() << "\n"
        << "gravações começadas: " << linhas.gravacoes << "\n"
        << "gravações recusadas: " << linhas.recusas << "\n"
        << "gravações que falharam: " << linhas.erros + linhas.bloqueios << " (conflitos de bloqueio: " << linhas.bloqueios
        << ", dono já encerrado: " << linhas.bloqueiosEncerrados << ")\n"
        << "mortes durante uma gravação: " << linhas.mortesGravando << "\n"
        << "marcações registradas: " << linhas.marcacoes << ", remarcações: " << linhas.movimentos << ", desmarcações: " << linhas.limpezas
        << ", atendimentos de marcação gravados: " << registradas << " (registrados " << linhas.atendimentosMarcacao.size() << ")\n";
    const struct {
        const char* nome;
        int n;
    } faltas[] = {
        {"linhas gravadas perdidas", perdidos},
        {"chaves devolvidas a duas gravações", linhas.pacientesRepetidos + linhas.atendimentosRepetidos},
        {"gravações que voltaram em outra linha", linhas.trocas},
        {"números de guia repetidos", guiasRepetidas},
        {"atendimentos incompletos", incompletos},
        {"altas incompletas", altasIncompletas},
        {"atendimentos em paciente de outra estação", alheios},
        {"conflitos de bloqueio sem o dono", linhas.bloqueiosAnonimos},
        {"leitos com duas internações abertas", leitosDuplos},
        {"leitos livres sob uma internação aberta", leitosLivres},
        {"notas de prescrição perdidas", notasPerdidas},
        {"suspensões de medicação perdidas", suspensoesPerdidas},
        {"marcações perdidas ou trocadas", marcacoesPerdidas},
        {"horários com dois pacientes", horariosDuplos},
        {"marcações com dois atendimentos", marcacoesDuplas},
        {"atendimentos de marcação em outro paciente", marcacoesAlheias},
    };
    int total = 0;
    for (const auto& f : faltas) {
        out << f.nome << ": " << f.n << "\n";
        total += f.n;
    }
    out.flush();
    return total == 0 ? 0 : 1;
}


// ---------------------------------------------------------------- attendance races

// One station of the attendance races: reads one order a line from its
// input and answers each with one line on its output.
//   D <numero>  registers the appointment's attendance (its professional
//               has one specialty: stored at once)
//   E <numero>  registers it for a professional of two specialties: the
//               attendance window is left open on the new row
//   G           the attendance window's save of that row, specialty 02
// Answers "OK <cps>" (stored), "PRONTO" (the window is open), "MOSTRA
// <cps>" (the appointment had that attendance: it is shown) or "RECUSA
// <what the clerk read>".
int estacaoCorre(const QString& banco)
{
    EstacaoAmbiente ambiente(banco);
    QTextStream entrada(stdin);
    QTextStream saida(stdout);
    const auto responde = [&](const QString& linha) {
        saida << estacaoUmaLinha(linha) << '\n';
        saida.flush();
    };
    db::DataSet* c = DadosAtendimento()->CPS1;
    const auto desfaz = [&] {
        for (db::DataSet* ds : {DadosAtendimento()->CPS1, DadosConta()->CPS2})
            if (ds->active() && ds->state() != db::State::Browse) ds->cancel();
    };
    responde(QStringLiteral("INICIO"));
    for (QString ordem; entrada.readLineInto(&ordem);) {
        const QStringList partes = ordem.split(QLatin1Char(' '));
        ambiente.respostas.vistas.clear();
        try {
            if (partes.value(0) == QLatin1String("G")) {
                if (!c->active() || c->state() != db::State::Insert) {
                    responde(QStringLiteral("RECUSA (nenhum atendimento aberto)"));
                    continue;
                }
                c->fieldByName(QStringLiteral("ESPECIALIDADE"))->setValue(QStringLiteral("02"));
                ambiente.grava->ActGravarExecute();
                responde(QStringLiteral("OK %1").arg(c->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger()));
                continue;
            }
            const int numero = partes.value(1).toInt();
            const regatend::Resultado r = regatend::registra(numero, {}, *ambiente.grava, [] { return true; });
            if (r.gravado) responde(QStringLiteral("OK %1").arg(r.cps));
            else if (!r.recusa.isEmpty()) responde(QStringLiteral("RECUSA ") + r.recusa);
            else if (r.reutilizado && r.cps > 0) responde(QStringLiteral("MOSTRA %1").arg(r.cps));
            else if (c->active() && c->state() == db::State::Insert) responde(QStringLiteral("PRONTO"));
            else responde(QStringLiteral("RECUSA ") + ambiente.respostas.vistas.join(QLatin1Char('|')));
        } catch (const db::Abort&) {
            desfaz();
            responde(QStringLiteral("RECUSA ") + ambiente.respostas.vistas.join(QLatin1Char('|')));
        } catch (const db::Error& e) {
            // What the user would see: the program's own error handling.
            ambiente.respostas.vistas.clear();
            ambiente.sgbd()->ControleDeErroException(std::current_exception());
            desfaz();
            responde(QStringLiteral("RECUSA ") + (ambiente.respostas.vistas.isEmpty() ? e.message() : ambiente.respostas.vistas.join(QLatin1Char('|'))));
        }
    }
    return 0;
}

// A station of the races, as its referee sees it: a process of this program
// ("corre"), its orders written to its input, its answers read line by line.
class EstacaoCorredora {
public:
    explicit EstacaoCorredora(const QString& banco)
    {
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("corre"), banco});
        if (!m_processo.waitForStarted(30000) || resposta() != QLatin1String("INICIO"))
            throw std::runtime_error("uma estação das corridas não iniciou");
    }
    ~EstacaoCorredora()
    {
        m_processo.closeWriteChannel();
        if (!m_processo.waitForFinished(30000)) m_processo.kill();
        m_processo.waitForFinished(5000);
    }
    EstacaoCorredora(const EstacaoCorredora&) = delete;
    EstacaoCorredora& operator=(const EstacaoCorredora&) = delete;
    void ordena(const QString& ordem)
    {
        m_processo.write((ordem + QLatin1Char('\n')).toUtf8());
        m_processo.waitForBytesWritten(30000);
    }
    QString resposta()
    {
        QElapsedTimer espera;
        espera.start();
        while (!m_processo.canReadLine()) {
            if (m_processo.state() != QProcess::Running || espera.elapsed() > 120000)
                throw std::runtime_error("uma estação das corridas não respondeu");
            m_processo.waitForReadyRead(1000);
        }
        return QString::fromUtf8(m_processo.readLine()).trimmed();
    }

private:
    QProcess m_processo;
};

// The referee of the attendance races: two station processes on <banco>
// register the attendance of one appointment released together, round after
// round, on both roads (the professional of one specialty: the registration
// stores it; of two: each station's attendance window is open on the new
// row and both save together, and `seguidas` more rounds where the second
// saves 600 ms after the first was stored). Every round must end with one
// attendance pointing to the appointment, the appointment pointing to it, and
// the other station told its number (or shown it). Prints the counts; exit
// status 1 when any is not zero.
int estacaoCorridas(const QString& banco, int rodadas, int seguidas)
{
    db::Database bd;
    bd.setDatabaseName(banco);
    bd.setUserName(QStringLiteral("SYSDBA"));
    bd.setPassword(QString::fromUtf8(qgetenv("TAV_ESTACAO_SENHA")));
    db::Transaction* tr = bd.defaultTransaction();
    EstacaoCorredora a(banco), b(banco);
    EstacaoCorredora* estacoes[] = {&a, &b};
    QTextStream out(stdout);
    int total = 0;
    int numero = 97000;
    enum class Estrada { Direta, DuasEspecialidades, DuasSeguidas };
    for (const Estrada estrada : {Estrada::Direta, Estrada::DuasEspecialidades, Estrada::DuasSeguidas}) {
        const int n = estrada == Estrada::DuasSeguidas ? seguidas : rodadas;
        int semAtendimento = 0, duplas = 0, semPonteiro = 0, perdedoresMudos = 0, vencedores = 0, contados = 0, mostrados = 0;
        QStringList vistos;
        for (int rodada = 0; rodada < n; ++rodada) {
            ++numero;
            // A booked appointment of the round's own day and time.
            db::Query m(&bd, tr);
            m.setSql(QStringLiteral("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, STATUS, CODIGO, CODIGOAMB, CODIGOPAC, PACIENTE, CONVENIO) "
                                    "SELECT :P0, :P1, CURRENT_DATE + 60 + CAST(:P2 AS INTEGER), TIME '07:00', 1, 1, '31000010', CODIGOPAC, A_NOME, 10 "
                                    "FROM PACIENTE WHERE CODIGOPAC = 51"));
            m.setParam(QStringLiteral("P0"), numero);
            m.setParam(QStringLiteral("P1"), estrada == Estrada::Direta ? 1 : 2);
            m.setParam(QStringLiteral("P2"), numero - 97000);
            m.execSQL();
            tr->commit();
            QString respostas[2];
            if (estrada == Estrada::Direta) {
                for (EstacaoCorredora* e : estacoes) e->ordena(QStringLiteral("D %1").arg(numero));
                for (int i = 0; i < 2; ++i) respostas[i] = estacoes[i]->resposta();
            } else {
                for (EstacaoCorredora* e : estacoes) e->ordena(QStringLiteral("E %1").arg(numero));
                bool abertas = true;
                for (int i = 0; i < 2; ++i) {
                    respostas[i] = estacoes[i]->resposta();
                    abertas = abertas && respostas[i] == QLatin1String("PRONTO");
                }
                if (!abertas) {
                    vistos << QStringLiteral("%1: janela não aberta: %2 / %3").arg(numero).arg(respostas[0], respostas[1]);
                    ++total;
                    continue;
                }
                if (estrada == Estrada::DuasEspecialidades) {
                    for (EstacaoCorredora* e : estacoes) e->ordena(QStringLiteral("G"));
                    for (int i = 0; i < 2; ++i) respostas[i] = estacoes[i]->resposta();
                } else {
                    estacoes[0]->ordena(QStringLiteral("G"));
                    respostas[0] = estacoes[0]->resposta();
                    QThread::msleep(600);
                    estacoes[1]->ordena(QStringLiteral("G"));
                    respostas[1] = estacoes[1]->resposta();
                }
            }
            const int feitos = estacaoConta(bd, QStringLiteral("SELECT COUNT(*) FROM CPS1 WHERE MARCACAO = :P0 AND CODIGOPLA IS DISTINCT FROM '3'"), {numero});
            const int cps = estacaoConta(bd, QStringLiteral("SELECT MIN(CODIGOCPS) FROM CPS1 WHERE MARCACAO = :P0 AND CODIGOPLA IS DISTINCT FROM '3'"), {numero});
            const int ponteiro = estacaoConta(bd, QStringLiteral("SELECT CODIGOCPS FROM MARCACAO WHERE NUMERO = :P0"), {numero});
            tr->commit();
            if (feitos == 0) ++semAtendimento;
            if (feitos > 1) ++duplas;
            if (feitos == 1 && ponteiro != cps) ++semPonteiro;
            const QString ok = QStringLiteral("OK %1").arg(cps);
            const QString contado = marcacoes::jaRegistrada(cps).section(QLatin1Char('\n'), 0, 0);
            const int ganhou = (respostas[0] == ok ? 1 : 0) + (respostas[1] == ok ? 1 : 0);
            vencedores += ganhou;
            for (const QString& r : respostas) {
                if (r == ok) continue;
                if (ganhou == 1 && r.contains(contado)) {
                    ++contados;
                    continue;
                }
                if (ganhou == 1 && r == QStringLiteral("MOSTRA %1").arg(cps)) {
                    ++mostrados;
                    continue;
                }
                ++perdedoresMudos;
                if (vistos.size() < 5) vistos << QStringLiteral("%1 (atendimento %2): %3").arg(numero).arg(cps).arg(r);
            }
        }
        const char* nome = estrada == Estrada::Direta               ? "direta"
                           : estrada == Estrada::DuasEspecialidades ? "duas especialidades"
                                                                    : "duas especialidades, 600 ms depois";
        out << "corrida " << nome << ": " << n << " rodadas, " << vencedores << " gravações; perdedores avisados do número: " << contados
            << ", levados ao atendimento já feito: " << mostrados << "\n"
            << "marcações sem atendimento: " << semAtendimento << "\n"
            << "marcações com dois atendimentos: " << duplas << "\n"
            << "marcações sem o número do seu atendimento: " << semPonteiro << "\n"
            << "perdedores sem o número do atendimento: " << perdedoresMudos << "\n";
        for (const QString& v : vistos) out << "  " << v << "\n";
        out.flush();
        total += semAtendimento + duplas + semPonteiro + perdedoresMudos;
    }
    bd.disconnect();
    return total == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == QLatin1String("trabalha") && args.size() == 5)
            return estacaoTrabalha(args[1], args[2].toInt(), args[3].toInt(), args[4]);
        if (args.value(0) == QLatin1String("verifica") && args.size() >= 3) return estacaoVerifica(args[1], args.mid(2));
        if (args.value(0) == QLatin1String("corre") && args.size() == 2) return estacaoCorre(args[1]);
        if (args.value(0) == QLatin1String("corridas") && args.size() == 4)
            return estacaoCorridas(args[1], args[2].toInt(), args[3].toInt());
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "uso: tavrolin-estacao trabalha <banco> <estação> <segundos> <registro>\n"
                         "     tavrolin-estacao verifica <banco> <registro>...\n"
                         "     tavrolin-estacao corridas <banco> <rodadas> <seguidas>\n");
    return 2;
}
