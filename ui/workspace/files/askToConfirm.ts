import { askConfirmation } from '../../base/nativeDialogs';

/** The yes/no question before deleting; a failed dialog counts as no. */
export async function askToConfirm(text: string): Promise<boolean> {
  try {
    return (await askConfirmation(text)) === true;
  } catch (error) {
    console.error('确认对话框失败:', error);
    return false;
  }
}
