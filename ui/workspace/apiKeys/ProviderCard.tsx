import { Check, ChevronDown, ChevronRight, Eye, EyeOff, Loader2, Trash2 } from 'lucide-react';
import type { ProviderKeyConfig } from '../../generation/stores/apiConfigStore';
import type { ProviderCatalogEntry } from '../../generation/catalogs/providerCatalog';
import { ARK_KEY_PLACEHOLDER } from '../../generation/catalogs/providerSettingsCatalog';
import { ThemedSelect } from '../../base/widgets/ThemedSelect';
import { ACCENT, Switch } from '../widgets/controls';
import { ARK_ENDPOINT_PROVIDER, isAccessKeyType, startingEntry, type UnsavedEntry } from './providerKeyActions';

export type SecretField = 'access' | 'secret' | 'api';

interface ProviderCardProps {
  id: string;
  entry: ProviderCatalogEntry;
  record: ProviderKeyConfig | undefined;
  configured: boolean;
  expanded: boolean;
  onToggleExpanded: () => void;
  onToggleEnabled: () => void;
  unsaved: UnsavedEntry | undefined;
  storedEndpointId: string;
  onEdit: (field: keyof UnsavedEntry, value: string) => void;
  isShown: (field: SecretField) => boolean;
  onToggleShown: (field: SecretField) => void;
  saving: boolean;
  testing: boolean;
  onSave: () => void;
  onTest: () => void;
  onClear: () => void;
}

const ENDPOINT_HINT = 'ep-xxxxxxxxxxxxxx-xxxxx';

const fieldClass =
  'w-full rounded-md border border-[var(--border,#38383A)] bg-[var(--surface,#1C1C1E)] px-3 py-2 text-sm text-[var(--text-primary,#fff)] placeholder:text-[var(--text-tertiary,#71717A)]';

function SecretInput({ label, value, placeholder, shown, onChange, onToggle }: {
  label: string;
  value: string;
  placeholder: string;
  shown: boolean;
  onChange: (value: string) => void;
  onToggle: () => void;
}) {
  return (
    <div className="space-y-1">
      <span className="text-xs font-medium text-[var(--text-secondary,#E5E5E5)]">{label}</span>
      <div className="relative">
        <input
          type={shown ? 'text' : 'password'}
          aria-label={label}
          value={value}
          placeholder={placeholder}
          autoComplete="off"
          autoCorrect="off"
          autoCapitalize="off"
          spellCheck={false}
          onChange={(event) => onChange(event.target.value)}
          className={fieldClass + ' pr-10 font-mono'}
        />
        <button
          type="button"
          aria-label={shown ? `隐藏 ${label}` : `显示 ${label}`}
          onClick={onToggle}
          className="absolute right-2 top-1/2 -translate-y-1/2 text-[var(--text-tertiary,#B3B3B3)]"
        >
          {shown ? <EyeOff size={16} /> : <Eye size={16} />}
        </button>
      </div>
    </div>
  );
}

function statusLine(record: ProviderKeyConfig | undefined) {
  switch (record?.connectionStatus) {
    case 'connected':
      return (
        <p className="text-xs text-green-400">
          连接成功 ({record.lastTested ? new Date(record.lastTested).toLocaleString() : ''})
        </p>
      );
    case 'error':
      return <p className="text-xs text-red-400">连接失败，请检查密钥是否正确</p>;
    case 'testing':
      return <p className="text-xs text-yellow-400">正在测试连接...</p>;
    default:
      return null;
  }
}

export function ProviderCard(props: ProviderCardProps) {
  const { id, entry, record, configured, expanded, unsaved, onEdit } = props;
  const enabled = record?.enabled === true;
  const connected = record?.connectionStatus === 'connected';
  const accessKeyType = isAccessKeyType(entry);
  const bearer = entry.authType === 'bearer';
  const shownEntry = unsaved ?? startingEntry(entry);
  const models = entry.models;
  const missingKeys = accessKeyType ? !unsaved?.accessKey || !unsaved?.secretKey : !unsaved?.apiKey;
  const endpointText = unsaved?.arkImageEndpointId ?? props.storedEndpointId;
  const accessLabel = entry.keyLabels?.access ?? 'ACCESS KEY';
  const secretLabel = entry.keyLabels?.secret ?? 'SECRET KEY';

  return (
    <div
      className="rounded-lg border transition-colors"
      style={{ borderColor: enabled ? ACCENT : 'var(--border, #38383A)', backgroundColor: enabled ? ACCENT + '14' : undefined }}
      data-provider={id}
    >
      <div
        role="button"
        tabIndex={0}
        aria-expanded={expanded}
        onClick={props.onToggleExpanded}
        onKeyDown={(event) => {
          if (event.target === event.currentTarget && (event.key === 'Enter' || event.key === ' ')) {
            event.preventDefault();
            props.onToggleExpanded();
          }
        }}
        className="flex cursor-pointer items-center gap-3 px-4 py-3"
      >
        <span onClick={(event) => event.stopPropagation()} onKeyDown={(event) => event.stopPropagation()}>
          <Switch label={`启用 ${entry.name}`} checked={enabled} onChange={props.onToggleEnabled} />
        </span>
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-2">
            <span className="font-medium text-[var(--text-primary,#fff)]">{entry.name}</span>
            {connected && <Check size={16} className="text-green-400" aria-label="已连接" />}
            {configured && !connected && <span className="rounded bg-green-500/20 px-1.5 py-0.5 text-xs text-green-400">已配置</span>}
          </div>
          <p className="truncate text-xs text-[var(--text-tertiary,#B3B3B3)]">{entry.description}</p>
        </div>
        {entry.features.imageGeneration && <span className="rounded bg-blue-500/20 px-1.5 py-0.5 text-xs text-blue-300">图片</span>}
        {entry.features.videoGeneration && <span className="rounded bg-purple-500/20 px-1.5 py-0.5 text-xs text-purple-300">视频</span>}
        {expanded ? <ChevronDown size={16} /> : <ChevronRight size={16} />}
      </div>

      {expanded && (
        <div className="space-y-4 border-t border-[var(--border,#38383A)] px-4 py-4">
          <div className="rounded-md bg-white/5 p-3 text-xs text-[var(--text-secondary,#E5E5E5)]">
            <p>
              认证方式: {accessKeyType ? `${accessLabel} / ${secretLabel}` : bearer ? 'Bearer Token (API Key)' : 'API Key'}
            </p>
            {bearer && <p>请在火山引擎控制台获取API密钥（格式：xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx，即UUID格式）</p>}
            {entry.officialDocsUrl && (
              <a href={entry.officialDocsUrl} target="_blank" rel="noopener noreferrer" className="text-blue-400 hover:underline">
                查看官方文档
              </a>
            )}
          </div>

          {accessKeyType ? (
            <>
              <SecretInput
                label={accessLabel}
                placeholder={`输入 ${accessLabel}`}
                value={shownEntry.accessKey}
                shown={props.isShown('access')}
                onToggle={() => props.onToggleShown('access')}
                onChange={(value) => onEdit('accessKey', value)}
              />
              <SecretInput
                label={secretLabel}
                placeholder={`输入 ${secretLabel}`}
                value={shownEntry.secretKey}
                shown={props.isShown('secret')}
                onToggle={() => props.onToggleShown('secret')}
                onChange={(value) => onEdit('secretKey', value)}
              />
            </>
          ) : (
            <div>
              <SecretInput
                label={entry.keyField?.label ?? (bearer ? 'API Key (Bearer Token)' : 'API Key')}
                placeholder={entry.keyField?.placeholder ?? (bearer ? ARK_KEY_PLACEHOLDER : '输入 API Key')}
                value={shownEntry.apiKey}
                shown={props.isShown('api')}
                onToggle={() => props.onToggleShown('api')}
                onChange={(value) => onEdit('apiKey', value)}
              />
              {bearer && <p className="mt-1 text-xs text-[var(--text-tertiary,#B3B3B3)]">请从火山引擎控制台 -&gt; ARK -&gt; API密钥 获取</p>}
            </div>
          )}

          {id === ARK_ENDPOINT_PROVIDER && (
            <label className="block space-y-1">
              <span className="text-xs font-medium text-[var(--text-secondary,#E5E5E5)]">ARK 图片接入点 (可选)</span>
              <input
                type="text"
                aria-label="ARK 图片接入点"
                value={endpointText}
                placeholder={ENDPOINT_HINT}
                spellCheck={false}
                onChange={(event) => onEdit('arkImageEndpointId', event.target.value)}
                className={fieldClass + ' font-mono'}
              />
            </label>
          )}

          {models.length > 0 && (
            <label className="block space-y-1">
              <span className="text-xs font-medium text-[var(--text-secondary,#E5E5E5)]">选择模型</span>
              <ThemedSelect
                aria-label="选择模型"
                value={shownEntry.selectedModel}
                entries={models.map((model) => ({ value: model.id, label: `${model.name} - ${model.description} [${model.id}]` }))}
                onChoose={(model) => onEdit('selectedModel', model)}
                className="w-full rounded-md px-3 py-2 text-sm"
              />
              <span className="block text-xs text-[var(--text-tertiary,#B3B3B3)]">模型ID: {shownEntry.selectedModel}</span>
            </label>
          )}

          <label className="block space-y-1">
            <span className="text-xs font-medium text-[var(--text-secondary,#E5E5E5)]">
              API地址 <span className="text-[var(--text-tertiary,#B3B3B3)]">(可选，使用默认)</span>
            </span>
            <input
              type="text"
              aria-label="API地址"
              value={shownEntry.customBaseUrl}
              placeholder={entry.baseUrl}
              spellCheck={false}
              onChange={(event) => onEdit('customBaseUrl', event.target.value)}
              className={fieldClass + ' font-mono'}
            />
          </label>

          <div className="flex gap-2">
            <button
              type="button"
              disabled={props.saving || props.testing}
              onClick={props.onSave}
              className="flex items-center gap-1 rounded-md px-4 py-2 text-sm text-white disabled:opacity-50"
              style={{ backgroundColor: ACCENT }}
            >
              {props.saving && <Loader2 size={14} className="animate-spin" />}
              {props.saving ? '保存中...' : '保存配置'}
            </button>
            <button
              type="button"
              disabled={!enabled || props.testing}
              onClick={props.onTest}
              className="flex items-center gap-1 rounded-md border border-[var(--border,#38383A)] px-4 py-2 text-sm text-[var(--text-primary,#fff)] disabled:opacity-50"
            >
              {props.testing && <Loader2 size={14} className="animate-spin" />}
              {props.testing ? '测试中...' : '测试并保存'}
            </button>
            <button
              type="button"
              aria-label={`清除 ${entry.name} 配置`}
              onClick={props.onClear}
              className="rounded-md border border-red-500/40 px-3 py-2 text-red-400 hover:bg-red-500/10"
            >
              <Trash2 size={14} />
            </button>
          </div>

          {statusLine(record)}
          {enabled && missingKeys && (
            <p className="text-xs text-yellow-400">
              请填写{accessKeyType ? `${accessLabel} 和 ${secretLabel}` : 'API Key'}后再点击测试
            </p>
          )}
        </div>
      )}
    </div>
  );
}
