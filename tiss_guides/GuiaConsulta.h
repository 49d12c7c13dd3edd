#pragma once
// The consultation guide of an attendance ("GUIA CONSULTA", or "GUIA
// ATENDIMENTO NA EMERGENCIA"), one page in the layout of the insurer's TISS
// version. The opener chooses the layout and names the attendance; every
// print reads everything anew.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>
#include <memory>

namespace report {
class ImageItem;
struct Document;
class Report;
}

class TFichaTissConsulta : public QObject {
    Q_OBJECT
public:
    enum class Layout { v4_01_00, v3_00_01, Antigo };
    static Layout layoutDaVersao(const QString& versao);
    // "TFichaTissConsulta2", "TFichaTissConsulta_03_00_01", "TFichaTissConsulta".
    static QString nomeLayout(Layout l);

    explicit TFichaTissConsulta(Layout layout, QObject* parent = nullptr);
    ~TFichaTissConsulta() override;

    Layout layout() const { return m_layout; }
    int atendimento = 0;
    // Only the items of this professional (0: every item).
    int medico = 0;
    // The responsible professional's initials from the image bank over box 24.
    bool assinatura = false;

    report::Document Documento();
    bool exportPdf(const QString& arquivo, QString* erro = nullptr);

private:
    void monta();
    void calcula();
    QString h(const char* nome) const;
    QString cv(const char* nome) const;

    Layout m_layout;
    std::unique_ptr<report::Report> m_relatorio;
    // Per print.
    QVariantMap m_cab, m_conv, m_prof, m_item;
    int m_tipo = 0;
    QString m_guia, m_cod9, m_nome10, m_cnes11, m_profNome, m_conselho, m_numero, m_uf, m_cbo, m_tabela, m_tipoConsulta, m_codigo,
        m_valor, m_rn, m_titulo, m_rodapeNome, m_rodapeCrm, m_pagamentos;
    QImage m_assinatura, m_logoEmpresa, m_logoConvenio;
    report::ImageItem *m_imAssinatura = nullptr, *m_imLogoEmp = nullptr, *m_imLogoConv = nullptr;
};
