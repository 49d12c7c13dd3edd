#pragma once
// The internment sheet ("FICHA DE INTERNAMENTO") of the current attendance
// (Dados()->CPS1) in the QZ record layout: A4 landscape, one page, with the
// key as a Code 128 barcode and the signature lines of the physician, the
// patient and the attendant. While the digital record is on, the physician's
// signing page is recorded in ASSINATURAS.
#include <QtCore/QObject>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <functional>
#include <memory>

namespace report {
struct Document;
class ImageItem;
class Report;
}

class TFicha_InterQZ : public QObject {
    Q_OBJECT
public:
    explicit TFicha_InterQZ(QObject* parent = nullptr);
    ~TFicha_InterQZ() override;

    // Set by the opener.
    int CodMedico = 0;       // > 0: the physician of the sheet; else the attendance's responsible one
    bool dataatual = false;  // true: `data` and `hora` keep what the opener wrote
    QString w_Ala;
    QString w_Leito;
    QString w_CodPrincipal;
    QString DataTrans;
    QString data;
    QString hora;
    QImage Assinatura;            // the physician's signature picture; null hides it
    bool QRLabel46 = false;       // "Day Hospital"
    // Pages of a composite printed before this form: signing pages are pages of the whole document.
    int PaginaInicial = 0;

    report::Report& QuickRep() { return *m_relatorio; }
    report::Document Documento();

    // The captions computed by the last print (read by tests and the composite).
    QString w_TipoInt, w_tipoInternacao2, w_TipoGuia, w_Medico1, w_Medico, w_Cremeb, w_NomePrincipal, QRLCID;
    QString medicoCpf;

private:
    void QuickRepBeforePrint();
    void CorpoBeforePrint();
    void QRBand1BeforePrint();

    std::unique_ptr<report::Report> m_relatorio;
    std::function<void(const QString&)> m_visiveis;
    report::ImageItem* m_assinatura = nullptr;
    QHash<QString, QString> m_textos;  // the record texts of the attendance, as HTML
    bool m_ocultaDados = false;
    bool m_simples = false;
    bool m_evolucao = false;
    bool m_relMedico = false;
    bool m_assinaEquipe = false;
    bool m_exibeCodPac = false;
    bool m_segurado4 = false;
};
