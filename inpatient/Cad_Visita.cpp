/*
 * Keeps the records of VISITA_INTENSIVISTA in a window over one live dataset and prints a single
 * record as a form through a query of its own. The dataset's events carry the rules of an edit: a
 * new row gets its date, the attendance code is validated, and a post or delete is committed.
 * After a save the dataset is closed and reopened on the saved row. Signals of the data source
 * keep the buttons and the patient's caption in step with the current row. The form reads the
 * stored row by INDICE, so the print button works only outside editing.
 */
#include "inpatient/Cad_Visita.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <optional>

#include "clinical_documents/ReceitaComum.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/RegistroInternacao.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageScroll.h"
#include "platform/ui/RecordWindow.h"
#include "ui_Cad_Visita.h"

namespace {

// Columns of VISITA_INTENSIVISTA itself, handed to registro::comandos with the table and its key.
// What visitaSelect joins or computes (A_NOME, NOMECONVENIO, CORONAVIRUS, IDADE) stays out, as it
// does not belong to this table.
const char* const kVisitaColunas[] = {
    "INDICE", "CODIGOCPS", "DATA", "PROBLEMAS", "CABECA_ELEVADA", "HIGIENE_ORAL", "ASPIRACAO_SECRECAO", "NECESSITA_PROFIL_TROMBO", "ESTA_USO",
    "ESTA_USO_QUAL", "NECESSITA_PROFILAXIA_GASTRICA", "ESTA_USO2", "ESTA_USO2_QUAL", "NECESSITA_PROFILAXIA_OFTALMO", "ESTA_USO3",
    "NUTRIDO_HOJE", "VET_PLENO", "ACOMPANHA_V_EFETIVO", "VIAS_S_NUTRICIONAL", "VOLUME_PRESCRITO", "VOLUME_ADM", "EM_USO_ANTIB",
    "EM_USO_ANTIB_QUAL", "PODE_S_SUSPENSO", "FOI_SUSPENSO", "DISPOSITIVO1", "DISPOSITIVO2", "DISPOSITIVO3", "PODE_S_REMOVIDO1",
    "PODE_S_REMOVIDO2", "PODE_S_REMOVIDO3", "DESEJA_REMOVER1", "DESEJA_REMOVER2", "DESEJA_REMOVER3", "PLANO", "PROTOCOLO_GLICEMICO",
    "VIA_ADM_INSULINA", "NUMERO_AFERICOES", "USO_SEDACAO", "SEDACAO_META_ESPERADA", "NIVEL_SEDACAO", "CONTROLE_DOR",
    "DELIRIUM_AVALIACAO_CAM_ICU", "DELIRIUM", "VMI", "REL_PA", "PLATO", "VC", "PRESSAO_BALONETE", "PODE_INICIA_DESMAME", "TESTE_AUTONOMIA",
    "DOSE_ULT_24", "INTERRUPCAO_SEDACAO", "NUM_HGT_H"};

// Serves both as the argument of the access check and as the value compared with the PROGRAMA
// column, so it must match the stored text letter for letter. Changing its spelling here alone
// changes the users' rights.
const char* const kVisitaPrograma = "Visita Intensivista não Platonista";

// Shared by the window and the form; it ends without WHERE or ORDER BY so that each caller adds
// its own. The inner joins drop a visit whose attendance or patient does not exist, while the left
// join keeps one without an insurer.
QString visitaSelect(bool comCovid)
{
    return QStringLiteral("SELECT V.*, P.A_NOME, CV.A_NOME AS NOMECONVENIO, ") + (comCovid ? QStringLiteral("C.CORONAVIRUS, ") : QString()) +
           QStringLiteral("EXTRACT(YEAR FROM CURRENT_DATE) - EXTRACT(YEAR FROM P.NASC) AS IDADE "
                          "FROM VISITA_INTENSIVISTA V INNER JOIN CPS1 C ON (C.CODIGOCPS = V.CODIGOCPS) "
                          "LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO) INNER JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)");
}

// A printed question: its caption, the column (none: the default alone),
// the texts of its codes (none: the answer rule, or the text itself when
// `texto`) and what an empty column prints.
struct VisitaPergunta {
    const char* pergunta;
    const char* coluna;
    const char* padrao;
    // The default values let most entries stop after the third item. An entry that sets `texto`
    // has to write the empty {} before it.
    QList<std::pair<QString, QString>> codigos = {};
    bool texto = false;
};

// The order of the tests matters. A question without a column prints its default, a typed text
// prints as it is even when empty, and only then does an empty column fall back to the default. A
// code missing from the list prints raw: for ESTA_USO_QUAL, "2" gives "HBPM" and "9" gives "9".
QString visitaImpressa(db::Query* q, const VisitaPergunta& p)
{
    if (!p.coluna) return QString::fromUtf8(p.padrao);
    const QString v = receita::campo(q, p.coluna);
    if (p.texto) return v;
    if (v.isEmpty()) return QString::fromUtf8(p.padrao);
    if (p.codigos.isEmpty()) return visita::resposta(v, QString::fromUtf8(p.padrao));
    for (const auto& [codigo, nome] : p.codigos)
        if (codigo == v) return nome;
    return v;
}

}  // namespace

namespace visita {

// The comparison is case-sensitive after trimming, and anything unknown passes through unchanged.
// The default is returned as given, not translated: an empty value with the default "N" prints
// "N", whereas a stored "N" prints "Não".
QString resposta(const QString& valor, const QString& padrao)
{
    const QString v = valor.trimmed();
    if (v.isEmpty()) return padrao;
    if (v == QLatin1String("S")) return QStringLiteral("Sim");
    if (v == QLatin1String("N")) return QStringLiteral("Não");
    if (v == QLatin1String("0")) return QStringLiteral("NA");
    return v;
}

}  // namespace visita

TFicha_VisitaIntensiva::TFicha_VisitaIntensiva(QObject* parent) : QObject(parent)
{
    // Owned by this object and kept between prints; Documento only changes the parameter and
    // reopens it.
    CadVisita = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    CadVisita->setSql(QStringList{visitaSelect(false), QStringLiteral("WHERE V.INDICE=:INDICE")});
}

TFicha_VisitaIntensiva::~TFicha_VisitaIntensiva() = default;

// Opens the visit, builds the bands as a chain, lays them out and closes the query. A number with
// no visit gives an empty Document, and the query is left closed on that path too.
report::Document TFicha_VisitaIntensiva::Documento(int indice)
{
    using namespace report;
    db::Query* q = CadVisita;
    // Closed first, so that the open below runs again with the new INDICE and does not keep the
    // row of the previous print.
    q->close();
    q->setParam(QStringLiteral("INDICE"), indice);
    q->open();
    if (q->isEmpty()) {
        q->close();
        return {};
    }
    const QList<std::pair<QString, QString>> insulina = {{QStringLiteral("1"), QStringLiteral("SC")},
                                                         {QStringLiteral("2"), QStringLiteral("IV - Dose nas últimas 24h")}};
    struct Bloco {
        const char* titulo;
        QList<VisitaPergunta> perguntas;
    };
    // The order here is the order on paper, two questions to a line, left then right. Adding or
    // removing one moves the questions after it to the other column. The title "Controle
    // glicêmico:" is also compared below, so a change to it must be made in all three places.
    const QList<Bloco> blocos = {
        {"Profilaxias:",
         {{"Cabeceira Elevada? ", "CABECA_ELEVADA", "NA"},
          {"Higiene oral com clorexidine? ", "HIGIENE_ORAL", "NA"},
          {"Aspiração Secreção sub-glótica? ", "ASPIRACAO_SECRECAO", "NA"},
          {"Necessita Profil. Tromboembolismo Venoso?", "NECESSITA_PROFIL_TROMBO", "NA"},
          {"Esta em uso?", "ESTA_USO", ""},
          {"Se está,qual?", "ESTA_USO_QUAL", "NA",
           {{QStringLiteral("1"), QStringLiteral("HNF")},
            {QStringLiteral("2"), QStringLiteral("HBPM")},
            {QStringLiteral("3"), QStringLiteral("Mc")},
            {QStringLiteral("4"), QStringLiteral("Fondaparinux")},
            {QStringLiteral("5"), QStringLiteral("Rivaroxaban")}}},
          {"Necessita Profilaxia gástrica?", "NECESSITA_PROFILAXIA_GASTRICA", ""},
          {"Esta em uso?", "ESTA_USO2", "NA"},
          {"Se está,qual?", "ESTA_USO2_QUAL", "NA",
           {{QStringLiteral("1"), QStringLiteral("Bloq H2/Antak")}, {QStringLiteral("2"), QStringLiteral("Bloq H+/Omeprazol")}}},
          {"Necessita Profilaxia lesão oftalmológica?", "NECESSITA_PROFILAXIA_OFTALMO", "NA"},
          {"Está em uso?", "ESTA_USO3", "NA"}}},
        {"Nutrição",
         {{"Pode ser nutrido hoje?", "NUTRIDO_HOJE", "NA"},
          {"VET Pleno?", "VET_PLENO", "NA"},
          {"Acompanha o volume efetivo?", "ACOMPANHA_V_EFETIVO", "NA"},
          {"Volume Prescrito:", "VOLUME_PRESCRITO", "", {}, true},
          {"Volume Administrativo: ", "VOLUME_ADM", "", {}, true}}},
        {"Intervenções terapêuticas e dispositivos invasivos",
         {{"Em uso de antib?", "EM_USO_ANTIB", "NA"},
          {"Se está,qual?", "EM_USO_ANTIB_QUAL", ""},
          {"Pode ser suspenso?", "PODE_S_SUSPENSO", "NA"},
          {"Foi suspenso?", "FOI_SUSPENSO", ""},
          {"Dispositivo:", "DISPOSITIVO1", "", {}, true},
          {"Pode ser removido?", "PODE_S_REMOVIDO1", "N"},
          {"Deseja Remover?", "DESEJA_REMOVER1", "N"},
          {"Dispositivo:", "DISPOSITIVO2", "", {}, true},
          {"Pode ser removido?", "PODE_S_REMOVIDO2", "N"},
          {"Deseja Remover?", "DESEJA_REMOVER2", "N"},
          {"Dispositivo:", "DISPOSITIVO3", "", {}, true},
          {"Pode ser removido?", "PODE_S_REMOVIDO3", "N"},
          {"Deseja Remover?", "DESEJA_REMOVER3", "N"}}},
        {"Suporte ventilatório",
         {{"Em Uso VMI?", "VMI", ""},
          {"Rel.PaO2/Fio2:", "REL_PA", "", insulina},
          {"Pressão do Balonte dentro da meta?", "PRESSAO_BALONETE", ""},
          {"Platô<30: ", "PLATO", ""},
          {"VC<8ml/kg:", "VC", "N"},
          {"Teste de autonomia?", "TESTE_AUTONOMIA", ""},
          {"Pode iniciar desmame VM: ", "PODE_INICIA_DESMAME", ""}}},
        {"Sedação, analgesia e delirium",
         {{"Uso de sedação?", "USO_SEDACAO", "NA"},
          {"Sedação dentro da Meta Esperada?", "SEDACAO_META_ESPERADA", "NA"},
          {"Nível de sedação:", "NIVEL_SEDACAO", "NA", {{QStringLiteral("1"), QStringLiteral("Superficial")}, {QStringLiteral("2"), QStringLiteral("Profunda")}}},
          {"Interrupção da Sedação?", nullptr, "NA"},
          {"Controle apropriado da dor?", "CONTROLE_DOR", "NA"},
          {"Delirium avaliado pelo CAM-ICU?", "DELIRIUM_AVALIACAO_CAM_ICU", "NA"}}},
        {"Controle glicêmico:",
         {{"Protocolo de controle Glicêmico?", "PROTOCOLO_GLICEMICO", "N"},
          {"Via de administração da insulina Regular? ", "VIA_ADM_INSULINA", "N", insulina}}},
    };

    Report r;
    r.title = QStringLiteral("VISITA DO INTENSIVISTA NÃO PLANTONISTA-UTI GERAL");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // The columns of the blocks and the last boxes of the heading are derived from this width, so
    // they follow a change of paper or margins.
    const double L = r.page().bodyWidth();
    const Font rotulo(QStringLiteral("Arial"), 8, true);
    const Font valor(QStringLiteral("Arial"), 8);
    Band& cab = r.addBand(BandType::PageHeader, 32);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L - 30, 6, r.title, Font(QStringLiteral("Arial"), 11, true));
    cab.addLabel(L - 30, 25, 12, 5, QStringLiteral("Ficha:"), rotulo);
    cab.addLabel(L - 18, 25, 18, 5, receita::campo(q, "INDICE"), valor);

    Band& det = r.addBand(BandType::Detail, 16);
    const QDateTime data = receita::campoData(q, "DATA");
    // Caption and value side by side: the value starts where the caption's width `wr` ends.
    // "Nome:" at 0 with width 12 puts the name at 12.
    const auto par = [&](Band& b, double x, double y, double wr, double wv, const QString& r1, const QString& v1) {
        b.addLabel(x, y, wr, 4, r1, rotulo);
        b.addLabel(x + wr, y, wv, 4, v1, valor);
    };
    par(det, 0, 1, 12, 110, QStringLiteral("Nome:"), receita::campo(q, "A_NOME"));
    par(det, 125, 1, 22, 43, QStringLiteral("Atendimento:"), receita::campo(q, "CODIGOCPS"));
    par(det, 0, 6, 16, 80, QStringLiteral("Convênio: "), receita::campo(q, "NOMECONVENIO"));
    par(det, 100, 6, 10, 35, QStringLiteral("Data:"), data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString());
    par(det, 150, 6, 12, L - 162, QStringLiteral("Idade:"), receita::campo(q, "IDADE") + QStringLiteral(" - Anos "));
    // Each block becomes a child of the band before it, so `anterior` must move forward after each
    // one. The blocks then follow the Detail band in the order of the list.
    Band* anterior = &det;
    Band& problemas = anterior->addChild(10);
    problemas.autoStretch = true;
    problemas.addLabel(0, 0, L, 4, QStringLiteral("PROBLEMAS:"), rotulo);
    problemas.addMemo(0, 4.5, L, 4, q->fieldByName(QStringLiteral("PROBLEMAS"))->asString()).font = valor;
    anterior = &problemas;
    for (const Bloco& b : blocos) {
        // Integer division rounds up to whole lines: 13 questions need 7 lines and 11 need 6. The
        // band of 13 is thus 6 + 7 * 4.5 = 37.5 high. The glycemic block gets 9 more for its two
        // lines of handwritten counts.
        const double linhas = (b.perguntas.size() + 1) / 2;
        Band& banda = anterior->addChild(6 + linhas * 4.5 + (QLatin1String(b.titulo) == QLatin1String("Controle glicêmico:") ? 9 : 0));
        // An answer too long for its box (the insulin's route, a typed text) wraps; the block grows.
        banda.autoStretch = true;
        banda.addShape(0, 0.5, L, 0.3, ShapeType::HorizontalLine);
        banda.addLabel(0, 1, L, 4, QString::fromUtf8(b.titulo), rotulo);
        for (qsizetype i = 0; i < b.perguntas.size(); ++i) {
            const double x = (i % 2) * (L / 2);
            // The integer division i / 2 gives the line and i % 2 the column. Question 3, counted
            // from 0, lands in the right half at 5.5 + 1 * 4.5 = 10.
            const double y = 5.5 + static_cast<double>(i / 2) * 4.5;
            banda.addLabel(x, y, 68, 4, QString::fromUtf8(b.perguntas[i].pergunta), valor);
            // The answer takes what the caption's 68 leaves of the half column; with L = 190 that
            // is 27.
            banda.addLabel(x + 68, y, L / 2 - 68, 4, visitaImpressa(q, b.perguntas[i]), rotulo);
        }
        if (QLatin1String(b.titulo) == QLatin1String("Controle glicêmico:")) {
            // Captions without values: the counts are written by hand.
            const double y = 5.5 + linhas * 4.5;
            // These two lines fill the extra 9 reserved above. With one line of questions they
            // stand at 10 and 14.5, in a band 19.5 high.
            banda.addLabel(0, y, 45, 4, QStringLiteral("Número total de aferições:"), valor);
            banda.addLabel(0, y + 4.5, 45, 4, QStringLiteral("Número HGT(horas) <60:"), valor);
            banda.addLabel(50, y + 4.5, 25, 4, QStringLiteral("60-140:"), valor);
            banda.addLabel(80, y + 4.5, 25, 4, QStringLiteral("141-180:"), valor);
            banda.addLabel(110, y + 4.5, 25, 4, QStringLiteral(">180"), valor);
        }
        anterior = &banda;
    }
    Band& plano = anterior->addChild(10);
    plano.autoStretch = true;
    plano.addLabel(0, 0, L, 4, QStringLiteral("Plano"), rotulo);
    plano.addMemo(0, 4.5, L, 4, q->fieldByName(QStringLiteral("PLANO"))->asString()).font = valor;

    internacao::rodape(r, QStringLiteral("Ficha_VisitaIntensiva"));
    // The labels already hold their texts; the dataset supplies the row for which the Detail band
    // is printed. The query must therefore stay open until layout() has finished.
    r.setDataSet(q);
    report::Document doc = r.layout();
    q->close();
    return doc;
}

// Builds the window in a fixed order: the dataset with its events, the controls bound to it, the
// buttons and signals, and only then the first opening. That way the first row already passes
// through the handlers connected here.
TCad_Visita::TCad_Visita(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Visita>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Cad_Visita"));
    TSGBD& s = *SGBD();
    CADVISITA = new db::DataSet(s.Fatura, s.TransFatura, this);
    CADVISITA->setObjectName(QStringLiteral("CADVISITA"));
    CADVISITA->setSql(QStringList{visitaSelect(true), QStringLiteral("ORDER BY V.INDICE")});
    QStringList colunas;
    for (const char* c : kVisitaColunas) colunas << QLatin1String(c);
    registro::comandos(CADVISITA, QStringLiteral("VISITA_INTENSIVISTA"), QStringLiteral("INDICE"), colunas);
    // Rereads one row with the same joins as the main select, so the patient's and insurer's names
    // are refreshed with it. The leading space is needed because visitaSelect ends without one.
    CADVISITA->setRefreshSql(visitaSelect(true) + QStringLiteral(" WHERE V.INDICE = :INDICE"));
    // The number is drawn when the row is posted, not when it is begun, so a cancelled inclusion
    // uses none. Until then INDICE is not known, which is why ConfirmarClick asks for insertedKey.
    CADVISITA->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_VISITA_INTENSIVISTA"), 1,
                                 db::DataSet::GeneratorField::Apply::OnPost};
    db::Field* data = CADVISITA->addField(QStringLiteral("DATA"));
    data->editMask = QStringLiteral("!99/99/9900 00:00;1;_");
    data->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    // Checks the attendance when the field receives a value, before the row is saved.
    CADVISITA->addField(QStringLiteral("CODIGOCPS"))->onValidate = [this](db::Field& f) { validaAtendimento(f.value()); };
    CADVISITA->onNewRecord = [](db::DataSet& ds) { regra::poe(&ds, "DATA", QDateTime::currentDateTime()); };
    // Makes the visit visible to other workstations at once while keeping the transaction in use.
    // The transaction is the shared TransFatura, so whatever else is pending in it is committed as
    // well.
    CADVISITA->afterPost = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    CADVISITA->afterDelete = [](db::DataSet& ds) { ds.transaction()->commitRetaining(); };
    xVisita = new db::DataSource(CADVISITA, this);
    registro::ligaControles(this, xVisita);
    // The key comes from the generator and is never typed.
    m_ui->w_INDICE->setReadOnly(true);
    ui::scrollTabPages(m_ui->PageControl1);

    estado = new ui::RecordWindow(this, xVisita);
    estado->setStatusLabel(m_ui->Estado);
    estado->setButtons(m_ui->Incluir, m_ui->Alterar, m_ui->Excluir, m_ui->Confirmar, m_ui->Cancelar);
    // The buttons stay known to `estado`, which enables and disables them, but their clicks are
    // detached from it. The handlers below call it themselves, with their own steps before and
    // after.
    for (QPushButton* b : {m_ui->Incluir, m_ui->Alterar, m_ui->Excluir, m_ui->Confirmar, m_ui->Cancelar}) b->disconnect(estado);
    // Each click runs its method inside ui::guarded, so an error raised by a refusal does not
    // escape into the event loop.
    const auto liga = [this](QPushButton* b, void (TCad_Visita::*fn)()) {
        connect(b, &QPushButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    liga(m_ui->Incluir, &TCad_Visita::IncluirClick);
    liga(m_ui->Alterar, &TCad_Visita::AlterarClick);
    liga(m_ui->Excluir, &TCad_Visita::ExcluirClick);
    liga(m_ui->Confirmar, &TCad_Visita::ConfirmarClick);
    liga(m_ui->Cancelar, &TCad_Visita::CancelarClick);
    liga(m_ui->Imprimir, &TCad_Visita::ImprimirClick);
    liga(m_ui->BotaoCodigo, &TCad_Visita::BotaoCodigoClick);
    liga(m_ui->BuscaProntuario, &TCad_Visita::BuscaProntuarioClick);
    liga(m_ui->BuscaMapa, &TCad_Visita::BuscaMapaClick);
    connect(m_ui->Primeiro, &QPushButton::clicked, this, ui::guarded([this] { CADVISITA->first(); }));
    connect(m_ui->Anterior, &QPushButton::clicked, this, ui::guarded([this] { CADVISITA->prior(); }));
    connect(m_ui->Proximo, &QPushButton::clicked, this, ui::guarded([this] { CADVISITA->next(); }));
    connect(m_ui->Ultimo, &QPushButton::clicked, this, ui::guarded([this] { CADVISITA->last(); }));
    registro::figurasBotoes(m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo, m_ui->Incluir, m_ui->Alterar, m_ui->Excluir,
                            m_ui->Confirmar, m_ui->Cancelar, m_ui->Imprimir, QStringLiteral(""));
    connect(xVisita, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    connect(xVisita, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { mostraPaciente(); }); });
    // A newly typed or chosen attendance also changes the caption, without waiting for a change of
    // row.
    connect(xVisita, &db::DataSource::fieldChanged, this, [this] { ui::runGuarded([this] { mostraPaciente(); }); });
    m_ui->PageControl1->setCurrentIndex(0);
    reabre(QVariant());
    // Sets the buttons once explicitly, whether or not the opening reported a change of state.
    estadoMudou();
}

TCad_Visita::~TCad_Visita()
{
    // The form `m_ui` is destroyed before the child objects, among them the dataset and its
    // source. A signal sent while those are torn down would reach handlers that use the freed
    // form.
    if (xVisita) xVisita->disconnect(this);
}

// The reload happens only while browsing, because reabre would cancel an edit in progress. Without
// a current row an invalid key is passed and the dataset stays where the opening leaves it.
void TCad_Visita::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ui::runGuarded([this] {
        AplicaDireitos();
        // The visits again (other workstations'), on the visit shown.
        if (registro::navegando(CADVISITA))
            reabre(registro::temLinha(CADVISITA) ? CADVISITA->fieldByName(QStringLiteral("INDICE"))->value() : QVariant());
    });
}

// Rights are applied again whenever the window becomes active, so a change of user or of rights
// reaches a window that was left open.
bool TCad_Visita::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { AplicaDireitos(); });
    return QWidget::event(e);
}

// User "1" may do everything. For others the program check must pass, and the row of this program
// in Acesso decides each action: INCLUIR "S" with EXCLUIR "N" allows a new visit but no removal.
void TCad_Visita::AplicaDireitos()
{
    const QString programa = QString::fromUtf8(kVisitaPrograma);
    const bool mestre = Sessao().UsuarioEmUso == QLatin1String("1");
    const bool pode = mestre || ChecaAcessoPrograma(programa, 1, 31, -1, QStringLiteral("F"));
    db::DataSet* acesso = DadosUsuarios()->Acesso;
    // Acesso is shared and may stand on the row of another program, so its columns count only when
    // PROGRAMA matches.
    const bool linha = acesso && acesso->active() && !acesso->isEmpty() && regra::tx(acesso, "PROGRAMA") == programa;
    const auto direito = [&](const char* coluna) { return mestre || (pode && (!linha || regra::tx(acesso, coluna) == QLatin1String("S"))); };
    estado->setAllowed(direito("INCLUIR"), direito("ALTERAR"), direito("EXCLUIR"));
    // Brings the new rights to the buttons at once.
    estadoMudou();
}

// Movement and the jump to a code are off during an edit. Printing also needs a row, since the
// form is read from the database and not from the controls. The five editing buttons are left to
// `estado`.
void TCad_Visita::estadoMudou()
{
    const bool nav = registro::navegando(CADVISITA);
    for (QPushButton* b : {m_ui->Primeiro, m_ui->Anterior, m_ui->Proximo, m_ui->Ultimo, m_ui->BotaoCodigo}) b->setEnabled(nav);
    m_ui->Imprimir->setEnabled(nav && !CADVISITA->isEmpty());
    estado->update();
}

// Rereads the visits and returns to the given one; without a key the first in INDICE order is
// shown. An open edit is discarded, so whatever must be kept has to be posted before the call.
void TCad_Visita::reabre(const QVariant& indice)
{
    if (registro::editando(CADVISITA)) CADVISITA->cancel();
    CADVISITA->close();
    CADVISITA->open();
    if (indice.isValid() && !indice.isNull()) CADVISITA->locate(QStringLiteral("INDICE"), {indice});
}

void TCad_Visita::validaAtendimento(const QVariant& valor)
{
    const QString texto = valor.toString().trimmed();
    // An empty code passes here, so the field can be cleared; ConfirmarClick refuses it on saving.
    if (texto.isEmpty()) return;
    bool ok = false;
    const qint64 cps = texto.toLongLong(&ok);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Outpatient attendances count only where outpatients get prescriptions.
    q.setSql(QStringList{QStringLiteral("SELECT P.CODIGOPAC, P.A_NOME, P.CONVENIO,"),
                         QStringLiteral("C.CODIGOPAC, C.CODIGOCPS, C.A_DATAFAT, C.DATASAIDA, C.codigopla FROM PACIENTE P"),
                         QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOPAC=P.CODIGOPAC)"), QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS"),
                         LeParametro(QStringLiteral("PrescricaoAmb")) == QLatin1String("S") ? QStringLiteral("AND C.CODIGOPLA IN (1,2,3,7)")
                                                                                            : QStringLiteral("AND C.CODIGOPLA IN (2,3,7)")});
    // Text that is not a number searches for -1 and so ends in the same "not found" refusal as an
    // unknown attendance.
    q.setParam(QStringLiteral("CODIGOCPS"), ok ? cps : -1);
    q.open();
    // The lines after each refusal rely on recusa not returning: here they read the row that was
    // found.
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Prontuário não encontrado"));
    const QDateTime saida = q.fieldByName(QStringLiteral("DATASAIDA"))->asDateTime();
    // A discharged patient is refused only when the parameter is "N". With any other value the
    // visit is accepted and the discharge date is shown beside the name.
    if (saida.isValid() && LeParametro(QStringLiteral("CriarPrescricaoPacAlta")) == QLatin1String("N"))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Paciente se Encontra de Alta!"));
    // Read by position because CODIGOPAC occurs twice in the select: column 0 is the one of
    // PACIENTE and column 1 the name.
    m_ui->w_NomePaciente->setText(q.field(1)->asString().trimmed());
    m_ui->w_Alta->setText(saida.isValid() ? QStringLiteral("Data de Alta:") + saida.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    Dados()->FixaPaciente(q.field(0)->asString());
    // The pharmacy's alert belongs to a new visit; correcting the code of an existing one ends
    // here.
    if (CADVISITA->state() != db::State::Insert) return;
    db::Query alerta(SGBD()->Fatura, SGBD()->TransFatura);
    // Only the newest note of type '9' counts. If notes 10 and 14 exist, 14 is shown, and if 14 is
    // blank no alert appears, even when 10 has text.
    alerta.setSql(QStringList{QStringLiteral("SELECT FIRST 1 OBSERVACAO FROM EVOLUCAOENF"),
                              QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS AND TIPO='9' "), QStringLiteral("ORDER BY EVOLUCAO DESC")});
    alerta.setParam(QStringLiteral("CODIGOCPS"), cps);
    alerta.open();
    const QString texto9 = alerta.isEmpty() ? QString() : alerta.field(0)->asString().trimmed();
    if (!texto9.isEmpty()) ui::information(QStringLiteral("Alerta da Farmácia\r\r") + texto9);
}

// Fills the captions for the current row. Unlike validaAtendimento it neither filters by CODIGOPLA
// nor refuses a discharge, so an old visit still shows its patient.
void TCad_Visita::mostraPaciente()
{
    const QString cps = registro::temLinha(CADVISITA) ? regra::tx(CADVISITA, "CODIGOCPS") : QString();
    // Both start empty and are written in every case, so a row without an attendance does not keep
    // the name of the previous patient.
    QString nome, alta;
    if (!cps.isEmpty()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT P.A_NOME, C.CODIGOPAC, C.DATASAIDA, C.CORONAVIRUS, C.codigopla FROM PACIENTE P"),
                             QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOPAC=P.CODIGOPAC )"), QStringLiteral("WHERE C.CODIGOCPS = :CODIGOCPS")});
        q.setParam(QStringLiteral("CODIGOCPS"), cps.toLongLong());
        q.open();
        if (!q.isEmpty()) {
            nome = q.field(0)->asString().trimmed();
            const QDateTime saida = q.field(2)->asDateTime();
            if (saida.isValid()) alta = QStringLiteral("Data de Alta:") + saida.toString(QStringLiteral("dd/MM/yyyy"));
        }
    }
    m_ui->w_NomePaciente->setText(nome);
    m_ui->w_Alta->setText(alta);
}

void TCad_Visita::IncluirClick()
{
    // A row can only be begun in an open dataset.
    if (!CADVISITA->active()) reabre(QVariant());
    estado->include();
    m_ui->w_Paciente->setFocus();
}

void TCad_Visita::AlterarClick()
{
    if (!registro::temLinha(CADVISITA)) return;
    estado->change();
    m_ui->w_Paciente->setFocus();
}

// Saves in a strict order: typed text into the fields, the required fields checked, the row
// posted, the dataset reopened on it. A refusal leaves the edit open for correction.
void TCad_Visita::ConfirmarClick()
{
    if (!registro::editando(CADVISITA)) return;
    // Must come first, since the checks below read the fields and not the controls.
    if (!registro::gravaDigitacao(this, xVisita)) db::abort();
    if (CADVISITA->fieldByName(QStringLiteral("DATA"))->isNull())
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("por favor informe à data para continuar!"));
    if (regra::tx(CADVISITA, "CODIGOCPS").isEmpty())
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("por favor informe o codigo do prontuário para continuar!"));
    // Read before the post, which ends the Insert state.
    const bool novo = CADVISITA->state() == db::State::Insert;
    const QVariant antes = CADVISITA->fieldByName(QStringLiteral("INDICE"))->value();
    CADVISITA->post();
    QVariant indice = antes;
    // A changed visit keeps its key, while a new one takes the number drawn by the post. Editing
    // 40 returns to 40; a new visit numbered 41 reopens on 41.
    if (novo && !CADVISITA->insertedKey().isEmpty()) indice = CADVISITA->insertedKey().first();
    reabre(indice);
}

void TCad_Visita::CancelarClick()
{
    if (registro::editando(CADVISITA)) CADVISITA->cancel();
}

void TCad_Visita::ExcluirClick()
{
    // With no current row there is nothing to remove.
    if (!registro::temLinha(CADVISITA)) return;
    estado->remove();
    reabre(QVariant());
}

// Looks for the number in the database first, so a visit that does not exist leaves the window on
// its present row. The reopening then also finds a visit entered elsewhere after this window was
// loaded. Returns true only when the number was found.
bool TCad_Visita::VaiPara(int indice)
{
    if (indice <= 0) return false;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT INDICE FROM VISITA_INTENSIVISTA WHERE INDICE = :INDICE"));
    q.setParam(QStringLiteral("INDICE"), indice);
    q.open();
    if (q.isEmpty()) {
        ui::information(QStringLiteral("Não foi possivel encontrar o registro!"));
        return false;
    }
    reabre(indice);
    return true;
}

void TCad_Visita::BotaoCodigoClick()
{
    const std::optional<QString> t = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."));
    // A cancelled box does nothing. Text that is not a number becomes 0, which VaiPara turns down
    // without a message.
    if (t) VaiPara(t->trimmed().toInt());
}

void TCad_Visita::BuscaProntuarioClick()
{
    registro::poeEscolha(CADVISITA, "CODIGOCPS", registro::escolheAtendimento());
}

void TCad_Visita::BuscaMapaClick()
{
    double escolhido = 0;
    // When set, this function replaces the map dialog and supplies the attendance itself.
    if (escolheNoMapa) {
        escolhido = escolheNoMapa();
    } else {
        auto* mapa = ui::dialogoProprio<TOcupLeito>(this);
        mapa->VemdeOnde = QStringLiteral("CAD_VISITA");
        // Cleared before the map opens, so leaving it without a choice gives 0, which is not
        // written below.
        mapa->Codigocps = 0;
        mapa->exec();
        escolhido = mapa->Codigocps;
    }
    // A field can be written only in an edit, so a row being browsed is put into one before the
    // attendance is stored.
    if (registro::temLinha(CADVISITA) && !registro::editando(CADVISITA)) CADVISITA->edit();
    if (escolhido > 0 && registro::editando(CADVISITA)) regra::poe(CADVISITA, "CODIGOCPS", static_cast<qint64>(escolhido));
}

void TCad_Visita::ImprimirClick()
{
    if (!registro::temLinha(CADVISITA)) return;
    // Created on the first print and kept for later ones, owned by the window.
    if (!m_ficha) m_ficha = new TFicha_VisitaIntensiva(this);
    registro::mostraImpressao(m_ficha->Documento(regra::inteiro(CADVISITA, "INDICE")), m_ui->DiretoImpressora->isChecked());
}
