// Refusals are shown as the native message box; the run waits until it is closed.
import { isHostAvailable } from '../../base/bridge';
import { message } from '../../base/dialog';

export async function showNotice(text: string): Promise<void> {
  if (isHostAvailable()) {
    try {
      await message(text);
      return;
    } catch (error) {
      console.error('显示提示失败:', error);
    }
  }
  window.alert(text);
}
