/*
 * Shows a patient's reports with their examination lines and starts external viewers for the DICOM
 * study of the selected report. LoadLaudo opens LCPS1, the reports, and LCPS2, the lines of the
 * current one. When the current report changes, xlCPS1DataChange reloads the lines and chooses
 * which of two text panes is visible. A calculated field of LCPS1 carries the study's code, which
 * estudo resolves to a path and abreVisualizador puts on the viewer's command line. Until
 * LoadLaudo has run, the report and button handlers return without doing anything.
 */
#include "clinical_documents/xfrlaudo.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QVariant>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Workstation.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/NomesControles.h"

namespace {

const QString xfrlaudoFiltroPaciente = QStringLiteral("WHERE CPSLaudo1.CODIGOPAC =  :CODIGOPAC");

// A null or closed query and an unknown column all give an empty text, so callers need no checks
// of their own.
QString xfrlaudoTexto(db::Query* q, const char* nome)
{
    db::Field* f = q && q->active() ? q->findField(QLatin1String(nome)) : nullptr;
    return f ? f->asString() : QString();
}

}  // namespace

Tframe1::Tframe1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tframe1"));
    // Its controls keep their own names (DBGrid1, Panel3…), which the
    // record window that holds it uses too.
    ui::marcaEscopoProprio(this);
    // Without a focus policy the frame itself would not take focus by click or Tab, and
    // focusInEvent, which applies the colours, would not run that way.
    setFocusPolicy(Qt::StrongFocus);
    TSGBD& s = *SGBD();
    LCPS1 = new db::Query(s.Fatura, s.TransFatura, this);
    LCPS1->setObjectName(QStringLiteral("LCPS1"));
    LCPS1->setSql(QStringList{
        QStringLiteral("SELECT CPSLaudo1.CODIGOCPS, CPSLaudo1.CODIGOPAC, CPSLaudo1.CONVENIO, CPSLaudo1.A_DATAFAT, CPSLaudo1.A_HORA, "
                       "CPSLaudo1.A_CID, CPSLaudo1.DATASAIDA, CPSLaudo1.HORASAIDA, CPSLaudo1.SOLCNPJ, CPSLaudo1.SOLCREMEB, "
                       "CPSLaudo1.SOLDATA, CPSLaudo1.MEDRESP, CPSLaudo1.LAUDO, CPSLaudo1.NOMEMEDICO, CPSLaudo1.NUMEROORIGEM, "),
        QStringLiteral("Cid.DESCR"), QStringLiteral("FROM CPSLAUDO1 CPSLaudo1"),
        QStringLiteral("LEFT JOIN CID Cid ON ( Cid.CID10 = CpsLaudo1.A_CID )"), xfrlaudoFiltroPaciente,
        QStringLiteral("ORDER BY CPSLaudo1.A_DATAFAT"), QStringLiteral("ASC"), QString()});
    // DICOM is no column of CPSLAUDO1; LCPS1CalcFields fills it for each row, and both the grid
    // and estudo read it like a stored one.
    LCPS1->addCalculatedField(QStringLiteral("DICOM"), db::FieldType::Integer);
    LCPS1->onCalcFields = [this](db::Query& q) { LCPS1CalcFields(q); };
    xlCPS1 = new db::DataSource(LCPS1, this);

    LCPS2 = new db::Query(s.Fatura, s.TransFatura, this);
    LCPS2->setObjectName(QStringLiteral("LCPS2"));
    // Lines without a text of their own are left out. :CODIGOCPS bears the name of the master's
    // column, so the link to xlCPS1 can fill it with the current report.
    LCPS2->setSql(QStringList{
        QStringLiteral("SELECT Cpslaudo2.INDICE, CPSlAUDO2.INDICE1, Cpslaudo2.CODIGOCPS2, Cpslaudo2.CODIGOSERV, Cpslaudo2.DATA, "
                       "Cpslaudo2.HORA, Cpslaudo2.DATASAIDA, Cpslaudo2.HORASAIDA, Cpslaudo2.CHAPA,  Cpslaudo2.VIA, cpslaudo2.FILME, "
                       "Cpslaudo2.LAUDO, Cpslaudo2.TRAVA, Cpslaudo2.DICOMDIR, Servicos.A_CODAMB, Servicos.A_NOME"),
        QStringLiteral("FROM CPSLAUDO2 Cpslaudo2"),
        QStringLiteral("LEFT JOIN SERVICOS Servicos ON  (Cpslaudo2.CODIGOSERV = Servicos.CODIGOSERV)  "),
        QStringLiteral("WHERE CpsLaudo2.CODIGOCPS2 = :CODIGOCPS AND ( CpsLaudo2.LAUDO IS NOT NULL )"),
        QStringLiteral("ORDER BY CpsLaudo2.INDICE"), QStringLiteral("ASC")});
    LCPS2->setMasterSource(xlCPS1);
    xlCPS2 = new db::DataSource(LCPS2, this);

    auto* layout = new QVBoxLayout(this);
    auto* botoes = new QHBoxLayout;
    sbSlide = new QPushButton(QStringLiteral("Imagens DICOM"), this);
    sbSlide->setObjectName(QStringLiteral("sbSlide"));
    sbSlide->setToolTip(QStringLiteral("Mostra Slides referente ao assunto mostrado a abaixo"));
    SpeedButton1 = new QPushButton(QStringLiteral("Imagens DICOM 2007"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("vISUALIZADOR dicom 2007"));
    botoes->addWidget(sbSlide);
    botoes->addWidget(SpeedButton1);
    botoes->addStretch(1);
    layout->addLayout(botoes);

    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(xlCPS1);
    DBGrid2->setColumns({ui::GridColumn{QStringLiteral("CODIGOCPS"), QStringLiteral("Laudo nº"), 60},
                         ui::GridColumn{QStringLiteral("A_DATAFAT"), QStringLiteral("Data"), 75},
                         ui::GridColumn{QStringLiteral("A_CID"), QStringLiteral("Cid"), 45},
                         ui::GridColumn{QStringLiteral("DESCR"), QStringLiteral("Descrição do CID"), 200},
                         ui::GridColumn{QStringLiteral("DICOM"), QStringLiteral("DICOM"), 60}});
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(xlCPS2);
    DBGrid1->setColumns({ui::GridColumn{QStringLiteral("DATA"), QStringLiteral("Inicio"), 65},
                         ui::GridColumn{QStringLiteral("HORA"), QStringLiteral("Hora"), 45},
                         ui::GridColumn{QStringLiteral("A_CODAMB"), QStringLiteral("Cód. AMB"), 70},
                         ui::GridColumn{QStringLiteral("A_NOME"), QStringLiteral("Procedimentos/Exames"), 220},
                         ui::GridColumn{QStringLiteral("DATASAIDA"), QStringLiteral("Termino"), 65},
                         ui::GridColumn{QStringLiteral("HORASAIDA"), QStringLiteral("Hora"), 45},
                         ui::GridColumn{QStringLiteral("CHAPA"), QStringLiteral("Chapa"), 60}});
    // Both grids are for choosing only: cells cannot be edited and a click selects the whole row.
    for (ui::DBGrid* g : {DBGrid2, DBGrid1}) {
        g->setToolTip(QStringLiteral("Duplo Click para Selecionar"));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        LigaPintaLinhasGrade(*g);
    }
    Panel3 = new QLabel(QStringLiteral("Laudo"), this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setAutoFillBackground(true);
    DBRichEdit1 = new ui::DBRichEdit(xlCPS1, QStringLiteral("LAUDO"), this);
    DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
    // Shares the space below the grids with DBRichEdit1. This one shows the text of the current
    // line, the other that of the report as a whole, and xlCPS1DataChange keeps just one of them
    // visible.
    DBRichEdit6 = new ui::DBRichEdit(xlCPS2, QStringLiteral("LAUDO"), this);
    DBRichEdit6->setObjectName(QStringLiteral("DBRichEdit6"));
    for (ui::DBRichEdit* e : {DBRichEdit1, DBRichEdit6}) e->setReadOnly(true);

    auto* divisor = new QSplitter(Qt::Vertical, this);
    divisor->addWidget(DBGrid2);
    divisor->addWidget(DBGrid1);
    auto* texto = new QWidget(divisor);
    auto* textoLayout = new QVBoxLayout(texto);
    textoLayout->setContentsMargins(0, 0, 0, 0);
    textoLayout->addWidget(Panel3);
    textoLayout->addWidget(DBRichEdit1, 1);
    textoLayout->addWidget(DBRichEdit6, 1);
    divisor->addWidget(texto);
    layout->addWidget(divisor, 1);
    DBRichEdit6->hide();

    // Moving through the reports grid arrives here, so lines and text follow the selected report
    // without further calls.
    connect(xlCPS1, &db::DataSource::recordChanged, this, ui::guarded([this] { xlCPS1DataChange(); }));
    connect(sbSlide, &QPushButton::clicked, this, ui::guarded([this] { sbSlideClick(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton1Click(); }));
    // startDetached leaves the viewer running on its own: its end is not awaited, and it survives
    // this program.
    Inicia = [](const QString& programa, const QStringList& argumentos) {
        return QProcess::startDetached(programa, argumentos);
    };
}

Tframe1::~Tframe1()
{
    // The lines' master goes first among the children: unhook it beforehand.
    LCPS2->setMasterSource(nullptr);
}

// Entry point for showing a patient; it can be called again for another one. Both queries are
// closed first, so the SQL line and the parameter are changed while nothing is open.
void Tframe1::LoadLaudo(const QString& Codigopac)
{
    LCPS1->close();
    LCPS2->close();
    // For this company type only reports with status 4 are listed. The replacement keeps the same
    // :CODIGOPAC parameter, so the code below serves both forms of the query.
    if (DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active() && xfrlaudoTexto(DadosEmpresa()->Empresas, "TIPOEMPRESA") == QLatin1String("4"))
        LCPS1->setSqlLine(4, QStringLiteral("WHERE CPSLaudo1.CODIGOPAC =  :CODIGOPAC and CPSLaudo1.status = 4"));
    // Without a configuration, or without the entry, the value is "1" and DBRichEdit6 keeps
    // showing the text of each line. With "0" it is tied to the reports query, so it shows the
    // report's own LAUDO instead.
    const QString porExame = Arquivos::IniConfig
                                 ? Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("laudoporexame"), QStringLiteral("1"))
                                 : QStringLiteral("1");
    if (porExame == QLatin1String("0")) DBRichEdit6->setDataSource(xlCPS1);
    // A text that is no whole number becomes 0 here.
    LCPS1->setParam(QStringLiteral("CODIGOPAC"), Codigopac.toInt());
    LCPS1->open();
    // Reopened after LCPS1 so that the lines are read for the report that is current now.
    LCPS2->close();
    LCPS2->open();
    LCPS2->first();
    // Called directly so that the visible pane is right even when opening the query signalled no
    // record change, as may happen with an empty list.
    xlCPS1DataChange();
}

// Runs for each row of LCPS1, with one lookup per report. It goes from the report's NUMEROORIGEM
// to the attendance in CPS1 and from there to the appointment in MARCACAO, and copies that
// appointment's DICOM code. A query of its own is used, so the position of LCPS1 is not disturbed.
void Tframe1::LCPS1CalcFields(db::Query& q)
{
    // The study belongs to the appointment of the attendance the report came from.
    db::Query estudo(SGBD()->Fatura, SGBD()->TransFatura);
    estudo.setSql(QStringList{QStringLiteral("select marcacao.dicom "), QStringLiteral("from marcacao"),
                              QStringLiteral("inner join cps1 on (cps1.marcacao = marcacao.numero)"),
                              QStringLiteral("where cps1.codigocps = :ORIGEM and (marcacao.dicom is not null)")});
    estudo.setParam(QStringLiteral("ORIGEM"), q.fieldByName(QStringLiteral("NUMEROORIGEM"))->value());
    estudo.open();
    db::Field* dicom = q.fieldByName(QStringLiteral("DICOM"));
    if (!estudo.isEmpty()) dicom->setValue(estudo.fieldByName(QStringLiteral("DICOM"))->value());
    else dicom->clear();
}

void Tframe1::xlCPS1DataChange()
{
    if (!LCPS1->active()) return;
    // Closing and opening makes the lines query run again with the key of the current report.
    // While LoadLaudo is still opening LCPS1 the lines are closed, so this step is skipped and
    // they are read once there.
    if (LCPS2->active()) {
        LCPS2->close();
        LCPS2->open();
    }
    // A report with its own text is shown in DBRichEdit1; one that is empty or only blanks gives
    // way to DBRichEdit6. With no report at all the text is empty too, so DBRichEdit6 is the one
    // shown.
    const bool temLaudo = !xfrlaudoTexto(LCPS1, "LAUDO").trimmed().isEmpty();
    DBRichEdit1->setVisible(temLaudo);
    DBRichEdit6->setVisible(!temLaudo);
}

void Tframe1::focusInEvent(QFocusEvent* e)
{
    FrameEnter();
    QWidget::focusInEvent(e);
}

// The colours are taken over on each entry, so a change made elsewhere shows the next time the
// frame gets focus. Without a TDados object the present colours stay.
void Tframe1::FrameEnter()
{
    TDados* d = Dados();
    if (!d) return;
    DBGrid1->setTitleColor(d->CorDBGridTit);
    DBGrid2->setTitleColor(d->CorDBGridTit);
    // palette() returns the current set to copy: only the background role is changed and the other
    // colours of the panel are kept.
    QPalette p = Panel3->palette();
    p.setColor(QPalette::Window, d->CorTitulo);
    Panel3->setPalette(p);
}

// True only when a report is selected, it has a DICOM code and that code has a stored path. The
// two output texts are written only then; on false they keep what the caller had in them.
bool Tframe1::estudo(QString& numero, QString& servidorCaminho)
{
    if (!LCPS1->active() || LCPS1->isEmpty()) return false;
    db::Field* dicom = LCPS1->fieldByName(QStringLiteral("DICOM"));
    if (dicom->isNull()) return false;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("select servidor, caminho from dicom where (caminho is not null) and codigo = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), dicom->asInteger());
    q.open();
    if (q.isEmpty()) return false;
    numero = QString::number(dicom->asInteger());
    // Server and path are joined without a separator, so the stored values have to supply it
    // themselves.
    servidorCaminho = q.fieldByName(QStringLiteral("SERVIDOR"))->asString() + q.fieldByName(QStringLiteral("CAMINHO"))->asString();
    return true;
}

// For study 123 the arguments are 123, 1 and the full path when comCaminho is true, and just 123
// otherwise. They go as a list, so a path with spaces remains one argument.
void Tframe1::abreVisualizador(const QString& programa, bool comCaminho)
{
    QString numero, servidorCaminho;
    if (!estudo(numero, servidorCaminho)) return;
    // PastaProgramas, when filled, takes precedence over the folder of the running program.
    const QString pasta = PastaProgramas.isEmpty() ? os::programDir() : PastaProgramas;
    const QStringList argumentos =
        comCaminho ? QStringList{numero, QStringLiteral("1"), servidorCaminho} : QStringList{numero};
    // A viewer missing from the folder fails quietly, as a missing one did before.
    if (Inicia) Inicia(QDir(pasta).filePath(programa), argumentos);
}

void Tframe1::sbSlideClick() { abreVisualizador(QStringLiteral("DICOMView.EXE"), true); }

void Tframe1::SpeedButton1Click() { abreVisualizador(QStringLiteral("E-DICOM.EXE"), false); }
